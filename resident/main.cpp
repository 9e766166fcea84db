// POPVIEW: the resident help engine. Checks the help file named on its
// command line, then stays resident as the host of the user's shell and shows
// the help screens over it on the hot key.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/program_info.h"
#include "resident/command_line.h"
#include "resident/pty_host.h"
#include "resident/resident_socket.h"

namespace {

// The banner lines come out with the one message of the run.
int Say(const std::string& message, int result) {
  std::printf("%s\n%s\n%s\n", kIdentification, kBannerSecondLine, message.c_str());
  return result;
}

const char kUsage[] =
    "usage: popview [/S=n] [/K=code[C][A][L][R]] [/P] FILE[.hlp]\n"
    "       popview /U\n"
    "       popview --help | --version\n"
    "Runs your shell and pops the help screens of FILE up over it on the hot key.\n"
    "  S=n      open the first pop-up at screen n (default 1)\n"
    "  K=code   hot key scan code (default 59, F1); C A L R add Ctrl, Alt,\n"
    "           left Shift, right Shift\n"
    "  P        open on the screen titled after the program in the foreground\n"
    "  U        remove the resident copy of this terminal\n"
    "See popview(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (AnswerInfoRequest(std::vector<std::string>(argv + 1, argv + argc), "popview", kUsage)) return 0;
  std::string path = ResidentSocketPath(ControllingTerminal());
  Answer resident = path.empty() ? Answer::kNone : AskResident(path, Request::kFind, 2000);

  ResidentSettings settings = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (settings.uninstall) {
    if (resident == Answer::kNone) return Say(" POPVIEW is not resident -- try again without /U", 1);
    if (AskResident(path, Request::kRemove, 3000) == Answer::kFound)
      return Say(" POPVIEW is uninstalled", 0);
    return Say("Unable to uninstall POPVIEW.", 1);
  }
  if (resident != Answer::kNone) return Say("POPVIEW already installed.", 1);
  Files files;
  InstallCheck check = CheckHelpFile(files, settings);
  if (!check.installed) return Say(check.message, 1);
  // The shell is hosted on the terminal it was started from.
  if (!isatty(STDIN_FILENO)) return Say("Standard input is not a terminal - not installed", 1);

  ResidentState state;
  state.fileName = check.fileName;
  state.hotKey = settings.hotKey;
  state.screenCount = check.count;
  state.currentScreen = StartScreen(settings.startScreen, check.count);
  state.followProgram = settings.followProgram;
  PtyHost host;
  if (!StartHost(host, state, {kIdentification, kBannerSecondLine, check.message}))
    return Say(check.message, 1);  // no terminal to stay resident on
  return RunHost(host, state);
}
