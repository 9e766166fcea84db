// A new user's road through links: a three-screen help file with a partial
// screen and links between all three screens, made in SCRIBOX by keystrokes
// alone and saved, then checked and dumped by hlptool and read in POPVIEW by
// following the links with Tab and Enter.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/editor_steps.h"
#include "tests/e2e/tmux_session.h"

namespace {

using e2e::BinaryPath;
using e2e::Blank;
using e2e::ColumnOf;
using e2e::ShellQuote;
using e2e::TmuxSession;

struct LinksEndToEnd : e2e::EditorEndToEnd {
  static void Title(TmuxSession& t, const std::string& title) {
    t.SendKey("M-t");
    ASSERT_TRUE(t.WaitForText("Please enter a title")) << t.Capture();
    t.SendKey("Home");
    t.SendText(title);
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitForTextGone("Please enter a title")) << t.Capture();
  }

  // Alt+H from the cursor over length characters; the picker's
  // preselection (by the link text) is taken with Enter.
  static void Link(TmuxSession& t, int length, const std::string& shows) {
    t.SendKey("M-h");
    Keys(t, "Right", length - 1);
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitForText("select a screen to link with")) << t.Capture();
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitForTextGone("select a screen to link with")) << t.Capture();
    ASSERT_TRUE(t.WaitForText(shows)) << t.Capture();
  }

  // One arrow while marking, waiting until the label has followed the
  // corner.
  static void MarkStep(TmuxSession& t, const std::string& key, int labelRow, int labelCol) {
    ASSERT_TRUE(t.SendKeyUntilAt(key, "-Mark-", labelRow, labelCol)) << key << "\n" << t.Capture();
  }
};

TEST_F(LinksEndToEnd, BuildLinkedFileInTheEditorAndFollowItsLinksInTheResidentViewer) {
  {
    TmuxSession t(80, 25);
    ASSERT_NO_FATAL_FAILURE(StartEditor(t));

    // Screen 1; the first Add New asks for the file's name.
    ASSERT_NO_FATAL_FAILURE(Title(t, "Contents"));
    Keys(t, "Down", 2);
    t.SendText(" Colours   Index");
    ASSERT_TRUE(t.WaitForText(" Colours   Index"));
    t.SendKey("M-n");
    ASSERT_TRUE(t.WaitForText("Name of screen file to save?")) << t.Capture();
    t.SendText("demo");
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitUntil(Blank)) << t.Capture();

    // Screen 2.
    ASSERT_NO_FATAL_FAILURE(Title(t, "Colours"));
    t.SendText(" Contents   Index");
    ASSERT_TRUE(t.WaitForText(" Contents   Index"));
    t.SendKey("M-n");
    ASSERT_TRUE(t.WaitUntil(Blank)) << t.Capture();

    // Screen 3, made a 5 x 30 partial screen: it moves to rows 11..15,
    // columns 26..55.
    ASSERT_NO_FATAL_FAILURE(Title(t, "Index"));
    t.SendText(" Contents  Colours");
    ASSERT_TRUE(t.WaitForText(" Contents  Colours"));
    t.SendKey("C-Home");
    t.SendKey("M-m");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return ColumnOf(t.Row(4), "-Mark-") == 4; }))
        << t.Capture();
    ASSERT_NO_FATAL_FAILURE(MarkStep(t, "Down", 5, 4));
    ASSERT_NO_FATAL_FAILURE(MarkStep(t, "Down", 6, 4));
    for (int right = 4; right <= 30; ++right)
      ASSERT_NO_FATAL_FAILURE(MarkStep(t, "Right", 6, right + 1));
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) {
      return ColumnOf(t.Row(11), " Contents  Colours") == 26;
    })) << t.Capture();
    t.SendKey("C-Home");
    Keys(t, "Down", 10);
    Keys(t, "Right", 25);
    ASSERT_NO_FATAL_FAILURE(Link(t, 8, "\u25c4Contents\u25ba"));
    Keys(t, "Right", 10);
    ASSERT_NO_FATAL_FAILURE(Link(t, 7, "\u25c4Contents\u25ba\u25c4Colours\u25ba"));
    EXPECT_EQ(ColumnOf(t.Row(11), "\u25c4Contents"), 26);

    // Back to screen 2, then screen 1.
    t.SendKey("PPage");
    ASSERT_TRUE(t.WaitForText(" Contents   Index")) << t.Capture();
    t.SendKey("C-Home");
    ASSERT_NO_FATAL_FAILURE(Link(t, 8, "\u25c4Contents\u25ba  Index"));
    Keys(t, "Right", 11);
    ASSERT_NO_FATAL_FAILURE(Link(t, 5, "\u25c4Contents\u25ba \u25c4Index\u25ba"));
    t.SendKey("PPage");
    ASSERT_TRUE(t.WaitForText(" Colours   Index")) << t.Capture();
    t.SendKey("C-Home");
    Keys(t, "Down", 2);
    ASSERT_NO_FATAL_FAILURE(Link(t, 7, "\u25c4Colours\u25ba  Index"));
    Keys(t, "Right", 10);
    ASSERT_NO_FATAL_FAILURE(Link(t, 5, "\u25c4Colours\u25ba \u25c4Index\u25ba"));

    t.SendKey("M-s");
    t.SendKey("M-q");
    ASSERT_TRUE(t.WaitForExit()) << t.Capture();
    EXPECT_EQ(t.ExitStatus(), 0);
  }

  std::string file = (dir / "demo.hlp").string();
  e2e::CommandResult check = e2e::RunProgram({BinaryPath("tools/hlptool"), "check", file});
  EXPECT_EQ(check.status, 0) << check.output;
  e2e::CommandResult dump = e2e::RunProgram({BinaryPath("tools/hlptool"), "dump", file});
  ASSERT_EQ(dump.status, 0);
  for (const char* row : {"\n{Colours|2} {Index|3}\n", "\n{Contents|1} {Index|3}\n",
                          "\n{Contents|1}{Colours|2}\n", "\nsize 5x30\n"})
    EXPECT_NE(dump.output.find(row), std::string::npos) << row << "\n" << dump.output;

  // The resident viewer: F1 over the shell, then round the screens 1 -> 3
  // -> 2 -> 1 by the links alone.
  TmuxSession t(80, 25);
  ASSERT_TRUE(t.Start("cd " + ShellQuote(dir.string()) + " && exec " +
                          ShellQuote(BinaryPath("resident/popview")) + " demo.hlp",
                      {"SHELL=/bin/sh", "PS1=$ ", e2e::kNoLeakCheckAtHangUp}));
  ASSERT_TRUE(t.WaitForText("Installed")) << t.Capture();
  t.SendKey("F1");
  ASSERT_TRUE(t.WaitForText("\u25c4Colours\u25ba \u25c4Index\u25ba")) << t.Capture();
  t.SendKey("Tab");
  t.SendKey("Enter");
  ASSERT_TRUE(t.WaitForText("\u25c4Contents\u25ba\u25c4Colours\u25ba")) << t.Capture();
  EXPECT_EQ(ColumnOf(t.Row(11), "\u25c4Contents"), 26);  // the partial screen, centred
  t.SendKey("Tab");
  t.SendKey("Enter");
  // The mouse pointer may stand on the top-left cell, over screen 2's first
  // marker.
  ASSERT_TRUE(t.WaitForText("Contents\u25ba \u25c4Index\u25ba")) << t.Capture();
  t.SendKey("Enter");
  ASSERT_TRUE(t.WaitForText("\u25c4Colours\u25ba \u25c4Index\u25ba")) << t.Capture();
  t.SendKey("Escape");
  ASSERT_TRUE(t.WaitForTextGone("\u25c4Colours\u25ba")) << t.Capture();
  t.SendText("exit\n");
  ASSERT_TRUE(t.WaitForExit()) << t.Capture();
}

}  // namespace
