// POPVIEW /P: each pop-up opens on the screen titled after the program in
// the foreground of the shell's terminal, else on the last screen shown.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"
#include "tests/help_fixtures.h"

namespace {

using e2e::ShellQuote;
using e2e::TmuxSession;

// Screen 1 is for neither program the test runs, so a pop-up that ignored
// the foreground program would show it.
std::string ProgramsDir() {
  std::string dir = testing::TempDir() + "popview-programs-" + std::to_string(getpid());
  mkdir(dir.c_str(), 0700);
  std::vector<FixtureScreen> screens;
  for (const char* name : {"vim", "bash", "less"}) {
    FixtureScreen s = TextScreen(5, 40, {"", std::string("  HELP FOR ") + name});
    s.title = name;
    screens.push_back(s);
  }
  std::vector<uint8_t> bytes = BuildHelpFile(screens);
  std::ofstream(dir + "/programs.hlp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::ofstream(dir + "/notes.txt") << "some notes to page through\n";
  return dir;
}

void PopUpShows(TmuxSession& tmux, const std::string& text) {
  tmux.SendKey("F1");
  ASSERT_TRUE(tmux.WaitForText(text)) << tmux.Capture();
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone(text)) << tmux.Capture();
}

TEST(PopviewProgramHelp, PopUpsOpenOnTheForegroundProgramsScreen) {
  const std::string dir = ProgramsDir();
  TmuxSession tmux(80, 25);
  std::string cmd = "cd " + ShellQuote(dir) + " && exec env SHELL=/bin/bash 'PS1=$ ' HOME=" + ShellQuote(dir) +
                    " " + ShellQuote(e2e::BinaryPath("resident/popview")) + " /P programs";
  ASSERT_TRUE(tmux.Start(cmd, {"SHELL=/bin/bash", "PS1=$ ", "HOME=" + dir, e2e::kNoLeakCheckAtHangUp}));
  ASSERT_TRUE(tmux.WaitForText("Installed")) << tmux.Capture();
  // bash takes its prompt from its start-up files: set one to wait for.
  tmux.SendText("PS1=READY:");
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("\nREADY:")) << tmux.Capture();

  PopUpShows(tmux, "HELP FOR bash");

  tmux.SendText("less notes.txt");
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("some notes to page through")) << tmux.Capture();
  PopUpShows(tmux, "HELP FOR less");
  tmux.SendKey("q");
  ASSERT_TRUE(tmux.WaitForTextGone("some notes to page through")) << tmux.Capture();

  // A program without a screen of its own: the last screen shown.
  tmux.SendText("cat");
  tmux.SendKey("Enter");
  tmux.SendText("typed to cat");
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("typed to cat\ntyped to cat")) << tmux.Capture();
  PopUpShows(tmux, "HELP FOR less");
  tmux.SendKey("C-d");
  tmux.SendText("echo back");
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("back\nREADY:")) << tmux.Capture();
  PopUpShows(tmux, "HELP FOR bash");
  e2e::RunProgram({"rm", "-rf", dir});
}

}  // namespace
