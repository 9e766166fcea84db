// A new author's first help file, made in a real terminal: two screens typed,
// the second titled, paged between, saved; the file is then read back with
// hlptool.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/e2e/tmux_session.h"

namespace {

using e2e::TmuxSession;

TEST(StorageInTerminal, ANewFileOfTwoScreensMadeFromTheKeyboard) {
  char pattern[] = "/tmp/scribox-storage-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("cd " + e2e::ShellQuote(dir) + " && " +
                         e2e::ShellQuote(e2e::BinaryPath("editor/scribox")) +
                         "; echo \"SCRIBOX STATUS $?\"; read _"));
  ASSERT_TRUE(tmux.WaitForText("SCRIBOX")) << tmux.Capture();
  tmux.SendKey("x");  // leaves the title screen
  ASSERT_TRUE(tmux.WaitUntil([](const std::string& s) {
    return s.find_first_not_of(" \n") == std::string::npos;
  })) << tmux.Capture();

  tmux.SendText("Screen one");
  ASSERT_TRUE(tmux.WaitForText("Screen one"));
  tmux.SendKey("M-n");  // no file yet: asks for its name
  ASSERT_TRUE(tmux.WaitForText("Name of screen file to save?")) << tmux.Capture();
  tmux.SendText("guide");
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForTextGone("Screen one")) << tmux.Capture();

  tmux.SendText("Screen two");
  ASSERT_TRUE(tmux.WaitForText("Screen two"));
  tmux.SendKey("M-t");
  ASSERT_TRUE(tmux.WaitForText("Please enter a title")) << tmux.Capture();
  tmux.SendText("Second");
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForTextGone("Please enter a title")) << tmux.Capture();

  tmux.SendKey("PageUp");
  ASSERT_TRUE(tmux.WaitForText("Screen one")) << tmux.Capture();
  tmux.SendKey("PageDown");
  ASSERT_TRUE(tmux.WaitForText("Screen two")) << tmux.Capture();
  tmux.SendKey("M-s");
  tmux.SendKey("M-q");  // saved: no question
  ASSERT_TRUE(tmux.WaitForText("SCRIBOX STATUS 0")) << tmux.Capture();
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForExit());

  const std::string file = dir + "/guide.hlp";
  const std::string hlptool = e2e::BinaryPath("tools/hlptool");
  e2e::CommandResult dump = e2e::RunProgram({hlptool, "dump", file});
  EXPECT_EQ(dump.status, 0);
  EXPECT_EQ(dump.output,
            "screen 1\n"
            "text\n"
            "Screen one\n"
            "end\n"
            "\n"
            "screen 2\n"
            "title \"Second\"\n"
            "text\n"
            "Screen two\n"
            "end\n");
  e2e::CommandResult check = e2e::RunProgram({hlptool, "check", file});
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_EQ(check.output, "");
  e2e::RunProgram({"rm", "-rf", dir});
}

}  // namespace
