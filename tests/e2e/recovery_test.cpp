// Unsaved work outlives the terminal: a hang-up or SIGTERM in the middle of
// an edit leaves NAME.hlp.save beside the file, a whole help file holding the
// edit, while the file itself stays as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxSession;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the process has ended (gone, or a zombie nobody reaps).
bool Ended(int pid) {
  std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) return true;
  size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z';
}

bool WaitForEnd(int pid) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!Ended(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

struct EndCase {
  const char* name;
  bool inDialog;  // the end comes while the title dialog is open
  bool hangUp;    // kill-session, else SIGTERM
};

TEST(RecoveryInTerminal, AnEndDuringAnEditKeepsTheEditBesideTheUntouchedFile) {
  const EndCase cases[] = {{"hang-up while editing", false, true}, {"SIGTERM in a dialog", true, false}};
  const std::string hlptool = e2e::BinaryPath("tools/hlptool");
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    char pattern[] = "/tmp/scribox-recovery-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    fs::copy_file(e2e::BinaryPath("help/demo.hlp"), dir / "demo.hlp");
    const std::string original = ReadAll(dir / "demo.hlp");
    int pid = 0;
    {
      TmuxSession tmux;
      ASSERT_TRUE(tmux.Start("cd " + e2e::ShellQuote(dir.string()) + " && echo $$ > pid && exec " +
                             e2e::ShellQuote(e2e::BinaryPath("editor/scribox")) + " demo.hlp"));
      ASSERT_TRUE(tmux.WaitForText("SCRIBOX")) << tmux.Capture();
      tmux.SendKey("x");  // leaves the title screen
      ASSERT_TRUE(tmux.WaitForText("Welcome to the demo")) << tmux.Capture();
      tmux.SendText("UNSAVED EDIT");
      ASSERT_TRUE(tmux.WaitForText("UNSAVED EDIT")) << tmux.Capture();
      if (c.inDialog) {
        tmux.SendKey("M-t");
        ASSERT_TRUE(tmux.WaitForText("Please enter a title")) << tmux.Capture();
      }
      pid = std::atoi(ReadAll(dir / "pid").c_str());
      ASSERT_GT(pid, 0);
      if (c.hangUp) {
        tmux.Tmux({"kill-session", "-t", "e2e"});
      } else {
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        ASSERT_TRUE(tmux.WaitForExit()) << tmux.Capture();
        EXPECT_EQ(tmux.ExitStatus(), 128 + SIGTERM);
        EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");  // the terminal is back
      }
      ASSERT_TRUE(WaitForEnd(pid));
    }
    EXPECT_EQ(ReadAll(dir / "demo.hlp"), original);
    const std::string kept = (dir / "demo.hlp.save").string();
    e2e::CommandResult check = e2e::RunProgram({hlptool, "check", kept});
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, "");
    e2e::CommandResult dump = e2e::RunProgram({hlptool, "dump", kept});
    EXPECT_NE(dump.output.find("UNSAVED EDIT"), std::string::npos) << dump.output;

    if (!c.hangUp) {
      // Opened again, the file says where the work went.
      TmuxSession tmux;
      ASSERT_TRUE(tmux.Start("cd " + e2e::ShellQuote(dir.string()) + " && " +
                             e2e::ShellQuote(e2e::BinaryPath("editor/scribox")) + " demo.hlp"));
      ASSERT_TRUE(tmux.WaitForText("SCRIBOX")) << tmux.Capture();
      tmux.SendKey("x");
      EXPECT_TRUE(tmux.WaitForText("Unsaved changes were kept in demo.hlp.save")) << tmux.Capture();
    }
    fs::remove_all(dir);
  }
}

}  // namespace
