// A new author's first help file, made in a real terminal: two screens typed,
// the second titled, paged between, saved; the file is then read back with
// hlptool.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/e2e/tmux_session.h"

namespace {

using e2e::TmuxSession;

// Both tests run the editor in a tmux pane inside a fresh temporary directory, type at it, and
// then judge the stored file through hlptool instead of the editor's own display. Keys are sent
// without acknowledgement, so most steps wait for their effect on the pane before the next key
// goes. A failed ASSERT ends the test at once, since later keys would land in the wrong place.
TEST(StorageInTerminal, ANewFileOfTwoScreensMadeFromTheKeyboard) {
  // mkdtemp overwrites the six X's in place, so this must be a writable array, and dir is copied
  // only after the call.
  char pattern[] = "/tmp/scribox-storage-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  TmuxSession tmux;
  // The echo puts the exit status on the pane as text to wait for; read then holds the shell, and
  // with it the pane, until Enter is sent.
  ASSERT_TRUE(tmux.Start("cd " + e2e::ShellQuote(dir) + " && " +
                         e2e::ShellQuote(e2e::BinaryPath("editor/scribox")) +
                         "; echo \"SCRIBOX STATUS $?\"; read _"));
  ASSERT_TRUE(tmux.WaitForText("SCRIBOX")) << tmux.Capture();
  tmux.SendKey("x");  // leaves the title screen
  ASSERT_TRUE(tmux.WaitUntil(e2e::Blank)) << tmux.Capture();

  tmux.SendText("Screen one");
  // Seen first, because the wait for this text to go would pass at once if it had never been
  // drawn.
  ASSERT_TRUE(tmux.WaitForText("Screen one"));
  tmux.SendKey("M-n");  // no file yet: asks for its name
  ASSERT_TRUE(tmux.WaitForText("Name of screen file to save?")) << tmux.Capture();
  tmux.SendText("guide");
  tmux.SendKey("Enter");
  // The prompt has taken the name and a new screen is up; text typed earlier could still go into
  // the prompt.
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
  // A question here would keep the editor running, and the wait for its status would time out.
  tmux.SendKey("M-q");  // saved: no question
  ASSERT_TRUE(tmux.WaitForText("SCRIBOX STATUS 0")) << tmux.Capture();
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForExit());

  // The name was typed as "guide"; the editor adds the extension.
  const std::string file = dir + "/guide.hlp";
  const std::string hlptool = e2e::BinaryPath("tools/hlptool");
  e2e::CommandResult dump = e2e::RunProgram({hlptool, "dump", file});
  EXPECT_EQ(dump.status, 0);
  // Compared whole: screen 1 was given no title, so a title line there would fail too.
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

// Two copies of SCRIBOX on one file: the second, with edits made before the
// first saved, is told and keeps its edits; the file keeps the first's store.
TEST(StorageInTerminal, ASecondEditorIsToldWhenTheFileChangedUnderIt) {
  char pattern[] = "/tmp/scribox-two-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string scribox = e2e::ShellQuote(e2e::BinaryPath("editor/scribox"));
  // args is appended unquoted, so a file name brings its own leading space: " shared.hlp" gives
  // "scribox shared.hlp", and "" starts with no file.
  auto start = [&](TmuxSession& tmux, const std::string& args) {
    return tmux.Start("cd " + e2e::ShellQuote(dir) + " && " + scribox + args +
                      "; echo \"SCRIBOX STATUS $?\"; read _");
  };
  auto dismissTitle = [](TmuxSession& tmux) {
    tmux.SendKey("x");
    return tmux.WaitUntil(
        [](const std::string& s) { return s.find("SCRIBOX") == std::string::npos; });
  };
  TmuxSession first;
  ASSERT_TRUE(start(first, ""));
  ASSERT_TRUE(first.WaitForText("SCRIBOX")) << first.Capture();
  ASSERT_TRUE(dismissTitle(first)) << first.Capture();
  first.SendText("Screen one");
  ASSERT_TRUE(first.WaitForText("Screen one"));
  first.SendKey("M-n");
  ASSERT_TRUE(first.WaitForText("Name of screen file to save?")) << first.Capture();
  first.SendText("shared");
  first.SendKey("Enter");
  ASSERT_TRUE(first.WaitForTextGone("Screen one")) << first.Capture();
  first.SendText("Screen two");
  first.SendKey("M-s");
  // Back to screen one, so that both editors change the same screen.
  first.SendKey("PageUp");
  ASSERT_TRUE(first.WaitForText("Screen one")) << first.Capture();

  TmuxSession second;
  ASSERT_TRUE(start(second, " shared.hlp"));
  ASSERT_TRUE(second.WaitForText("SCRIBOX")) << second.Capture();
  second.SendKey("x");
  ASSERT_TRUE(second.WaitForText("Screen one")) << second.Capture();
  // Left unsaved: this edit exists only in the second editor while the first stores.
  second.SendText("Theirs ");
  ASSERT_TRUE(second.WaitForText("Theirs ")) << second.Capture();

  first.SendText("Mine, stored first ");
  ASSERT_TRUE(first.WaitForText("Mine, stored first")) << first.Capture();
  first.SendKey("M-s");
  first.SendKey("M-q");
  // Exit status 0 shows the first is done with the file before the second is made to look at it.
  ASSERT_TRUE(first.WaitForText("SCRIBOX STATUS 0")) << first.Capture();

  // Changing screens, with no save key, is enough to bring up the notice.
  second.SendKey("PageDown");
  ASSERT_TRUE(second.WaitForText("Help file was changed by another program")) << second.Capture();
  second.SendKey("Space");
  ASSERT_TRUE(second.WaitForTextGone("Help file was changed")) << second.Capture();
  EXPECT_NE(second.Capture().find("Theirs "), std::string::npos) << second.Capture();

  const std::string hlptool = e2e::BinaryPath("tools/hlptool");
  e2e::CommandResult check = e2e::RunProgram({hlptool, "check", dir + "/shared.hlp"});
  EXPECT_EQ(check.status, 0) << check.output;
  e2e::CommandResult dump = e2e::RunProgram({hlptool, "dump", dir + "/shared.hlp"});
  // Also guards the next check, which an empty dump would pass.
  EXPECT_NE(dump.output.find("Mine, stored first"), std::string::npos) << dump.output;
  EXPECT_EQ(dump.output.find("Theirs"), std::string::npos) << dump.output;
  // The second editor is still running; its session's destructor kills it at the end of the test.
  e2e::RunProgram({"rm", "-rf", dir});
}

}  // namespace
