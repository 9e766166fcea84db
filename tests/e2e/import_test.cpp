// A new author starts a help screen from a piece of ANSI art in a real
// terminal: F3 on the new screen, the art picked in the file dialog, "ANSI
// screen file", kept, saved; hlptool then shows the art from the file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/e2e/tmux_session.h"

namespace {

using e2e::TmuxSession;

TEST(ImportInTerminal, AnsiArtPickedInTheFileDialogBecomesTheSavedScreen) {
  const std::string examples = "/usr/share/doc/ansilove/examples/burps";
  ASSERT_EQ(e2e::RunProgram({"test", "-f", examples + "/bs-ansilove.ans"}).status, 0)
      << "run scripts/install-deps";
  char pattern[] = "/tmp/scribox-import-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("cd " + e2e::ShellQuote(dir) + " && " +
                         e2e::ShellQuote(e2e::BinaryPath("editor/scribox")) +
                         "; echo \"SCRIBOX STATUS $?\"; read _"));
  ASSERT_TRUE(tmux.WaitForText("SCRIBOX")) << tmux.Capture();
  tmux.SendKey("x");  // leaves the title screen
  ASSERT_TRUE(tmux.WaitUntil(e2e::Blank)) << tmux.Capture();

  tmux.SendKey("F3");
  ASSERT_TRUE(tmux.WaitForText("Import Screen File")) << tmux.Capture();
  tmux.SendText(examples);  // typing a directory lists it
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("bs-alove.ans")) << tmux.Capture();
  tmux.SendKey("Down");  // the second piece
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("SCREEN IMPORT")) << tmux.Capture();
  tmux.SendKey("Down");
  ASSERT_TRUE(tmux.WaitUntil([](const std::string& s) {
    return s.find("(\xe2\x80\xa2) ANSI screen file") != std::string::npos;
  })) << tmux.Capture();
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForTextGone("SCREEN IMPORT")) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitForText("ansi")) << tmux.Capture();
  EXPECT_NE(tmux.Row(22).find("love"), std::string::npos) << tmux.Capture();
  tmux.SendKey("Enter");  // keep it

  tmux.SendKey("M-s");  // no file yet: asks for its name
  ASSERT_TRUE(tmux.WaitForText("Name of screen file to save?")) << tmux.Capture();
  tmux.SendText("art");
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForTextGone("Name of screen file to save?")) << tmux.Capture();
  tmux.SendKey("M-q");
  ASSERT_TRUE(tmux.WaitForText("SCRIBOX STATUS 0")) << tmux.Capture();
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForExit());

  e2e::CommandResult show =
      e2e::RunProgram({e2e::BinaryPath("tools/hlptool"), "show", dir + "/art.hlp", "1"});
  EXPECT_EQ(show.status, 0) << show.output;
  // The art's lettering and its shading, glyph for glyph.
  EXPECT_NE(show.output.find("ansi"), std::string::npos) << show.output;
  EXPECT_NE(show.output.find("love"), std::string::npos) << show.output;
  EXPECT_NE(show.output.find("\xe2\x96\x84\xe2\x96\x84\xe2\x96\x84"), std::string::npos);  // ▄▄▄
  e2e::RunProgram({"rm", "-rf", dir});
}

}  // namespace
