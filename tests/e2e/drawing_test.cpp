// A new user's road through boxes, lines and the clipboard: a double box
// framed with Define Box and Box Draw, crossed by single lines in line
// drawing (the crossings join themselves), a linked block copied to another
// screen; each step taken back with F9 and brought again with Shift+F9,
// then saved and dumped by hlptool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/editor_steps.h"
#include "tests/e2e/tmux_session.h"

namespace {

using e2e::BinaryPath;
using e2e::Blank;
using e2e::ColumnOf;
using e2e::TmuxSession;

// What the drawing leaves on rows 3, 5 and 7: the box's top (from column
// 10), the crossing horizontal line (from column 5) and the box's bottom.
const std::string kTop = "\u2554\u2550\u2550\u2550\u2550\u2550\u256a\u2550\u2550\u2550\u2550\u2550\u2557";
const std::string kMiddle =
    "\u2500\u2500\u2500\u2500\u2500\u256b\u2500\u2500\u2500\u2500\u2500\u253c\u2500\u2500\u2500\u2500"
    "\u2500\u256b\u2500\u2500\u2500\u2500\u2500";
const std::string kBottom = "\u255a\u2550\u2550\u2550\u2550\u2550\u256a\u2550\u2550\u2550\u2550\u2550\u255d";
const std::string kLink = "\u25c4Next\u25ba";

struct DrawingEndToEnd : e2e::EditorEndToEnd {
  // One arrow while marking, waiting until the label has followed the
  // corner.
  static void MarkStep(TmuxSession& t, const std::string& key, const std::string& label,
                       int labelRow, int labelCol) {
    ASSERT_TRUE(t.SendKeyUntilAt(key, label, labelRow, labelCol)) << key << "\n" << t.Capture();
  }
  // Define Box: the mark moves by steps (negative: up), Enter takes it.
  static void ChooseStyle(TmuxSession& t, int steps) {
    t.SendKey("F6");
    ASSERT_TRUE(t.WaitForText("DEFINE BOX STYLE")) << t.Capture();
    Keys(t, steps > 0 ? "Down" : "Up", steps > 0 ? steps : -steps);
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitForTextGone("DEFINE BOX STYLE")) << t.Capture();
  }
  static bool Drawn(TmuxSession& t) { return t.Row(5).find(kMiddle) != std::string::npos; }
  static bool Boxed(TmuxSession& t) { return t.Row(3).find("\u2554") != std::string::npos; }
  static bool Pasted(TmuxSession& t) { return ColumnOf(t.Row(10), kLink) == 20; }
};

TEST_F(DrawingEndToEnd, BoxCrossingLinesAndALinkedBlockPastedElsewhereThenUndoneAndSaved) {
  {
    TmuxSession t(80, 25);
    ASSERT_NO_FATAL_FAILURE(StartEditor(t));

    // Three screens: the link of screen 1 leads to screen 2 and is pasted
    // onto screen 3.
    ASSERT_NO_FATAL_FAILURE(NewFileOfScreens(t, "draw", {"Main", "Second", "Third"}));
    t.SendKey("C-PPage");
    ASSERT_TRUE(t.WaitForText("Main")) << t.Capture();

    // A link over "Next" on row 8, to the first screen the picker offers.
    ASSERT_NO_FATAL_FAILURE(LinkNextOnRow8(t));

    // Double lines, then a box from row 3, column 10 to row 7, column 22.
    ASSERT_NO_FATAL_FAILURE(ChooseStyle(t, 1));
    t.SendKey("C-Home");
    Keys(t, "Down", 2);
    Keys(t, "Right", 9);
    t.SendKey("M-b");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return ColumnOf(t.Row(6), "-Box-") == 13; }))
        << t.Capture();
    for (int row = 7; row <= 8; ++row) ASSERT_NO_FATAL_FAILURE(MarkStep(t, "Down", "-Box-", row, 13));
    for (int col = 14; col <= 23; ++col) ASSERT_NO_FATAL_FAILURE(MarkStep(t, "Right", "-Box-", 8, col));
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitForTextGone("-Box-")) << t.Capture();
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return Boxed(t); })) << t.Capture();

    // Single lines across it: along row 5 from column 5 to 27, then (moving
    // with Shift, drawing nothing) to row 1, column 16 and down to row 9.
    ASSERT_NO_FATAL_FAILURE(ChooseStyle(t, -1));
    t.SendKey("C-Home");
    Keys(t, "Down", 4);
    Keys(t, "Right", 4);
    t.SendKey("M-l");
    Keys(t, "Right", 22);
    Keys(t, "S-Up", 4);
    Keys(t, "S-Left", 11);
    Keys(t, "Down", 8);
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) {
      return ColumnOf(t.Row(3), kTop) == 10 && ColumnOf(t.Row(7), kBottom) == 10 && t.Row(9).find("\u2502") != std::string::npos;
    })) << t.Capture();
    EXPECT_EQ(ColumnOf(t.Row(5), kMiddle), 5);
    EXPECT_EQ(t.Row(1).find("\u2500"), std::string::npos) << "Shift moves drew a line";

    // F9 takes the lines back, then the box; Shift+F9 brings each again.
    t.SendKey("F9");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return !Drawn(t) && Boxed(t); })) << t.Capture();
    t.SendKey("F9");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return !Boxed(t); })) << t.Capture();
    t.SendKey("S-F9");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return Boxed(t) && !Drawn(t); })) << t.Capture();
    t.SendKey("S-F9");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return Drawn(t); })) << t.Capture();

    // The linked block onto the third screen.
    t.SendKey("C-Home");
    Keys(t, "Down", 7);
    t.SendKey("F7");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return ColumnOf(t.Row(9), "-Copy-") == 2; }))
        << t.Capture();
    for (int col = 3; col <= 7; ++col) ASSERT_NO_FATAL_FAILURE(MarkStep(t, "Right", "-Copy-", 9, col));
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitForTextGone("-Copy-")) << t.Capture();
    t.SendKey("C-NPage");
    ASSERT_TRUE(t.WaitForText("Third")) << t.Capture();
    t.SendKey("C-Home");
    Keys(t, "Down", 9);
    Keys(t, "Right", 19);
    t.SendKey("F8");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return Pasted(t); })) << t.Capture();
    t.SendKey("F9");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return !Pasted(t); })) << t.Capture();
    t.SendKey("S-F9");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return Pasted(t); })) << t.Capture();

    t.SendKey("M-s");
    t.SendKey("M-q");
    ASSERT_TRUE(t.WaitForExit()) << t.Capture();
    EXPECT_EQ(t.ExitStatus(), 0);
  }

  std::string file = (dir / "draw.hlp").string();
  e2e::CommandResult check = e2e::RunProgram({BinaryPath("tools/hlptool"), "check", file});
  EXPECT_EQ(check.status, 0) << check.output;
  e2e::CommandResult dump = e2e::RunProgram({BinaryPath("tools/hlptool"), "dump", file});
  ASSERT_EQ(dump.status, 0);
  // The junctions where the lines cross the box and each other, the link on
  // screen 1 and its copy on screen 3, both leading to screen 2.
  const std::string v = "\u2502";
  const std::string expect =
      "screen 1\n"
      "text\n"
      "Main           " + v + "\n"
      "               " + v + "\n"
      "         " + kTop + "\n"
      "         \u2551     " + v + "     \u2551\n"
      "    " + kMiddle + "\n"
      "         \u2551     " + v + "     \u2551\n"
      "         " + kBottom + "\n"
      "{Next|2}         " + v + "\n"
      "               " + v + "\n"
      "end\n"
      "\n"
      "screen 2\n"
      "text\n"
      "Second\n"
      "end\n"
      "\n"
      "screen 3\n"
      "text\n"
      "Third\n"
      "\n\n\n\n\n\n\n\n"
      "                   {Next|2}\n"
      "end\n";
  EXPECT_EQ(dump.output, expect);
}

// The mouse in line drawing, as a terminal reports it: a press jumps the
// point, motion with the button held drags it along, neither draws; the
// arrows then draw from where it was let go.
TEST_F(DrawingEndToEnd, DraggingThePointDrawsNothingAndTheArrowsDrawFromWhereItStops) {
  TmuxSession t(80, 25);
  ASSERT_NO_FATAL_FAILURE(StartEditor(t));
  t.SendKey("M-l");
  t.SendBytes("\x1b[<0;10;10M");
  t.SendBytes("\x1b[<32;20;12M");
  t.SendBytes("\x1b[<32;30;15M");
  t.SendBytes("\x1b[<0;30;15m");
  t.SendBytes("\x1b[<35;70;24M");  // the pointer out of the way, no button held
  Keys(t, "Right", 3);
  t.SendKey("Enter");
  const std::string line = "\u2500\u2500\u2500\u2500";
  ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return ColumnOf(t.Row(15), line) == 30; }))
      << t.Capture();
  std::string screen = t.Capture();
  EXPECT_EQ(screen.find("\u2500"), screen.find(line)) << screen;
  EXPECT_EQ(screen.find("\u2502"), std::string::npos) << screen;
  t.SendKey("M-q");
  ASSERT_TRUE(t.WaitForText("Save changes before continuing?")) << t.Capture();
  t.SendKey("n");
  ASSERT_TRUE(t.WaitForExit()) << t.Capture();
}

}  // namespace
