// SCRIBOX's own help in a real terminal: the title screen from SCRIBOX.HLP,
// F1 on the general editing help, a link followed with Tab and Enter, and
// Esc giving the editing screen back as it was.
#include <gtest/gtest.h>

#include "tests/e2e/tmux_session.h"

namespace {

using e2e::TmuxSession;

TEST(ViewerEndToEnd, TitleF1LinkAndBack) {
  TmuxSession tmux(80, 25);
  // Started in a scratch directory: nothing is saved there.
  ASSERT_TRUE(tmux.Start("d=$(mktemp -d) && cd \"$d\" && " +
                         e2e::ShellQuote(e2e::BinaryPath("editor/scribox")) +
                         "; s=$?; cd / && rm -rf \"$d\"; exit $s"));

  // Screen 49 of SCRIBOX.HLP, not the editor's own plain title.
  ASSERT_TRUE(tmux.WaitForText("The help screen editor")) << tmux.Capture();
  EXPECT_NE(tmux.Row(1).find("╔"), std::string::npos);
  tmux.SendKey("Space");
  ASSERT_TRUE(tmux.WaitForTextGone("The help screen editor")) << tmux.Capture();

  tmux.SendText("help me");
  ASSERT_TRUE(tmux.WaitUntil([](const std::string& s) { return s.rfind("help me", 0) == 0; }))
      << tmux.Capture();
  std::string editing = tmux.Capture();
  std::pair<int, int> cursor = tmux.Cursor();
  EXPECT_EQ(cursor, std::make_pair(1, 8));

  // Screen 50, centred; the cursor on its first link.
  tmux.SendKey("F1");
  ASSERT_TRUE(tmux.WaitForText("SCRIBOX Help - Editing keys")) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.Cursor() != cursor; }));
  std::pair<int, int> firstLink = tmux.Cursor();
  EXPECT_NE(tmux.Row(firstLink.first).find("menu bar"), std::string::npos);

  // Tab goes on to "Undo" on the same row; Enter opens its screen.
  tmux.SendKey("Tab");
  ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.Cursor() != firstLink; }));
  EXPECT_EQ(tmux.Cursor().first, firstLink.first);
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("Block - Undo")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("Editing keys"), std::string::npos);

  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("Block - Undo")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture(), editing);
  EXPECT_EQ(tmux.Cursor(), cursor);

  tmux.SendKey("M-q");
  ASSERT_TRUE(tmux.WaitForText("Save changes before continuing?")) << tmux.Capture();
  tmux.SendKey("n");
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitStatus(), 0);
}

}  // namespace
