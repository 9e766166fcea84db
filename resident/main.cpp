// POPVIEW: the resident help engine. Checks the help file named on its
// command line, then stays resident as the host of the user's shell and shows
// the help screens over it on the hot key.
#include <cstdio>
#include <string>
#include <vector>

#include "resident/command_line.h"
#include "resident/pty_host.h"
#include "resident/resident_socket.h"

namespace {

void Say(const std::string& line) { std::printf("%s\n", line.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  Say(kIdentification);
  Say(kBannerSecondLine);
  std::string tty = ControllingTerminal();
  std::string dir = SocketDirectory();
  std::string path = (tty.empty() || dir.empty()) ? "" : SocketPath(dir, tty);
  Answer resident = path.empty() ? Answer::kNone : AskResident(path, Request::kFind, 2000);

  ResidentSettings settings = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (settings.uninstall) {
    if (resident == Answer::kNone) {
      Say(" POPVIEW is not resident -- try again without /U");
      return 1;
    }
    if (AskResident(path, Request::kRemove, 3000) == Answer::kFound) {
      Say(" POPVIEW is uninstalled");
      return 0;
    }
    Say("Unable to uninstall POPVIEW.");
    return 1;
  }
  if (resident != Answer::kNone) {
    Say("POPVIEW already installed.");
    return 1;
  }
  Files files;
  InstallCheck check = CheckHelpFile(files, settings);
  Say(check.message);
  if (!check.installed) return 1;
  std::fflush(stdout);

  ResidentState state;
  state.fileName = check.fileName;
  state.hotKey = settings.hotKey;
  state.screenCount = check.count;
  state.currentScreen = StartScreen(settings.startScreen, check.count);
  PtyHost host;
  if (!StartHost(host, state)) return 1;
  return RunHost(host, state);
}
