// Box Draw and the box style dialog: the frame in each style, the links the
// frame overwrites, the refusal near the bottom, and the dialog's keys,
// clicks and hint texts.
#include "editor/box_draw.h"

#include <gtest/gtest.h>

#include "editor/undo.h"
#include "tests/editor_fixture.h"

namespace {

struct BoxDrawTest : EditorFixture {
  void SetUp() override {
    EditorFixture::SetUp();
    FullScreens(1);
  }
  // Box Draw from the cursor to (bottom, right), stretched with the arrows.
  void Box(int bottom, int right) {
    for (int r = ed.cursorRow + 2; r < bottom; ++r) fe.Key(kKeyDown);
    for (int c = ed.cursorCol + 2; c < right; ++c) fe.Key(kKeyRight);
    fe.Key(kKeyEnter);
    BoxDraw(ed);
    ASSERT_TRUE(fe.ScriptDone());
  }
  int Ch(int row, int col) { return CellAt(con, row, col, false); }
};

TEST_F(BoxDrawTest, FramesTheBlockInTheStyleAndAttributeKeepingTheInside) {
  struct Case {
    int style, horizontal, vertical, topLeft, bottomRight;
  } cases[] = {{1, 196, 179, 218, 217}, {2, 205, 186, 201, 188}, {3, 205, 179, 213, 190},
               {4, 196, 186, 214, 189}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    FillWithPattern(con);
    CellBuffer before = con.cells;
    ed.boxStyle = c.style;
    ed.attr = 0x1F;
    At(5, 10);
    Box(9, 20);
    EXPECT_EQ(Ch(5, 10), c.topLeft);
    EXPECT_EQ(Ch(9, 20), c.bottomRight);
    EXPECT_EQ(Ch(5, 15), c.horizontal);
    EXPECT_EQ(Ch(7, 10), c.vertical);
    EXPECT_EQ(CellAt(con, 9, 15, true), 0x1F);
    for (int r = 6; r <= 8; ++r)
      for (int col = 11; col <= 19; ++col)
        ASSERT_EQ(con.cells[static_cast<size_t>(r - 1) * 80 + col - 1],
                  before[static_cast<size_t>(r - 1) * 80 + col - 1]);
    EXPECT_EQ(Ch(10, 15), CellChar(before[9 * 80 + 14]));
    EXPECT_TRUE(ed.changed);
    UndoKey(ed);
    EXPECT_EQ(con.cells, before);
  }
}

TEST_F(BoxDrawTest, RemovesTheLinksTheFrameOverwrites) {
  ed.links = {
      {5, 4, 8, 2},    // span 3..9 on the top row, ends left of the box
      {5, 18, 22, 2},  // top row, reaches into the box
      {7, 8, 12, 3},   // crosses the left side
      {8, 12, 15, 2},  // wholly inside
      {9, 25, 30, 2},  // bottom row, right of the box
      {7, 19, 21, 3},  // across the right side at 20
      {12, 9, 21, 2},  // below the box
      {9, 20, 22, 3},  // bottom row, span 19..23 covers the corner
  };
  At(5, 10);
  Box(9, 20);
  ASSERT_EQ(ed.links.size(), 4u);
  EXPECT_EQ(ed.links[0].startCol, 4);
  EXPECT_EQ(ed.links[1].row, 8);
  EXPECT_EQ(ed.links[2].row, 9);
  EXPECT_EQ(ed.links[2].startCol, 25);
  EXPECT_EQ(ed.links[3].row, 12);
}

TEST_F(BoxDrawTest, RefusedOnTheLastTwoRowsAndEscCancels) {
  FillWithPattern(con);
  CellBuffer before = con.cells;
  for (int row : {24, 25}) {
    At(row, 10);
    fe.Key(kKeyEnter);
    BoxDraw(ed);
    ASSERT_TRUE(fe.ScriptDone());
    EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Cannot use Box Draw here"));
    EXPECT_EQ(con.cells, before);
  }
  At(23, 10);
  fe.Key(kKeyEsc);
  BoxDraw(ed);
  EXPECT_EQ(con.cells, before);
  EXPECT_FALSE(ed.changed);
  int request = kUndoCanUndo;
  UndoStep(ed, request, 1);
  EXPECT_EQ(request, 0);
}

struct DefineBoxTest : BoxDrawTest {
  // The row of the selection mark in the last frame shown, 0 for none.
  int MarkedRow() {
    for (int r = 12; r <= 15; ++r)
      if (FrameChar(fe.frames.back(), r, 22) == 7) return r;
    return 0;
  }
  void Run() {
    DefineBox(ed);
    ASSERT_TRUE(fe.ScriptDone());
  }
};

TEST_F(DefineBoxTest, KeysMoveTheMarkRoundAndEnterTakesIt) {
  struct Case {
    int start;
    std::vector<int> keys;
    int style;
  } cases[] = {
      {1, {kKeyTab, kKeyEnter}, 2},
      {4, {kKeyDown, kKeyEnter}, 1},       // after the last, the first
      {1, {kKeyUp, kKeyEnter}, 4},         // before the first, the last
      {3, {kKeyShiftTab, kKeyShiftTab, kKeyEnter}, 1},
      {2, {kKeyDown, kKeyDown, kKeyEsc}, 2},  // Esc changes nothing
      {2, {'x', kKeyLeft, kKeyEnter}, 2},     // other keys do nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    ed.boxStyle = c.start;
    FillWithPattern(con);
    CellBuffer before = con.cells;
    for (int k : c.keys) fe.Key(k);
    Run();
    EXPECT_EQ(ed.boxStyle, c.style);
    EXPECT_EQ(con.cells, before);
  }
}

TEST_F(DefineBoxTest, DrawsItsTextsAndMarksTheCurrentStyle) {
  ed.boxStyle = 3;
  fe.Key(kKeyDown);
  fe.Key(kKeyEsc);
  Run();
  ASSERT_GE(fe.frames.size(), 2u);
  const CellBuffer& first = fe.frames[fe.frames.size() - 2];
  EXPECT_EQ(FrameText(first, 8, 33, 16), "DEFINE BOX STYLE");
  EXPECT_EQ(FrameText(first, 9, 15, 51), "\xC7" + std::string(49, '\xC4') + "\xB6");
  EXPECT_EQ(FrameText(first, 16, 15, 51), "\xC7" + std::string(49, '\xC4') + "\xB6");
  EXPECT_EQ(FrameText(first, 10, 17, 46), "Use the mouse or TAB key to select a box style");
  EXPECT_EQ(FrameText(first, 17, 17, 46), "Click on choice or <ENTER>      <ESC> to abort");
  EXPECT_EQ(FrameText(first, 14, 21, 38), "(\x07) Double Horizontal, Single Vertical");
  EXPECT_EQ(FrameText(first, 13, 21, 38), "( ) Double Horizontal, Double Vertical");
  EXPECT_EQ(FrameText(first, 15, 21, 38), "( ) Single Horizontal, Double Vertical");
  EXPECT_EQ(FrameAttr(first, 12, 30), 112);
  EXPECT_EQ(FrameChar(first, 14, 22), 7);
  EXPECT_EQ(MarkedRow(), 15);
  EXPECT_EQ(FrameChar(fe.frames.back(), 14, 22), ' ');
}

TEST(DefineBoxWithoutMouse, HintsNameTheKeys) {
  RecordingFrontend fe(25, 80, 256, false);
  Console con;
  ConsoleInit(con, &fe);
  Editor ed{con};
  InitLibrary(ed);
  PrintAt(con, "x", 10, 17, 7);
  fe.Key(kKeyEsc);
  DefineBox(ed);
  ASSERT_FALSE(fe.frames.empty());
  EXPECT_EQ(FrameText(fe.frames.back(), 10, 17, 47), "Use the TAB or arrow keys to select a box style");
  EXPECT_EQ(FrameText(fe.frames.back(), 17, 17, 47), "     ENTER to accept          ESC to abort     ");
  EXPECT_EQ(DisplayText(con, 10, 17, 1), "x");
}

TEST_F(DefineBoxTest, ClicksChooseAStyleOrTheHintWords) {
  struct Case {
    const char* name;
    int row, col;
    int style;   // after the click
    bool ended;  // whether the click closed the dialog
  } cases[] = {
      {"another choice", 14, 23, 3, true},
      {"the current choice", 12, 21, 1, false},
      {"ENTER", 17, 41, 1, true},
      {"ESC", 17, 50, 1, true},
      {"beside a choice", 13, 24, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ed.boxStyle = 1;
    fe.Click(c.row, c.col);
    if (!c.ended) fe.Key(kKeyEsc);
    Run();
    EXPECT_EQ(ed.boxStyle, c.style);
  }
}

TEST_F(DefineBoxTest, RightButtonAsksForHelpAndTheDialogGoesOn) {
  ed.ownHelpFile = "/nonexistent/SCRIBOX.HLP";
  fe.Click(3, 3, kButtonRight);
  fe.Key(kKeyEnter);  // the message box of the missing help file
  fe.Key(kKeyDown);
  fe.Key(kKeyEnter);
  Run();
  EXPECT_EQ(ed.boxStyle, 2);
}

}  // namespace
