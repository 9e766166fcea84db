#include "editor/block_mark.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/editor_fixture.h"
#include "tests/help_fixtures.h"

namespace {

struct MarkFixture : EditorFixture {
  void SetUp() override {
    EditorFixture::SetUp();
    FillWithPattern(con);
    SetCursor(con, 4, 9);
  }

  static int Char(const CellBuffer& frame, int row, int col) { return FrameChar(frame, row, col); }
  static int Attr(const CellBuffer& frame, int row, int col) { return FrameAttr(frame, row, col); }
  static std::string Text(const CellBuffer& frame, int row, int col, int length) {
    return FrameText(frame, row, col, length);
  }
};

// Columns of the top edge carrying a dash in a frame.
std::vector<int> TopDashes(const CellBuffer& frame, int row, int left, int right) {
  std::vector<int> cols;
  for (int c = left; c <= right; ++c)
    if (CellChar(frame[static_cast<size_t>(row - 1) * 80 + (c - 1)]) == 223) cols.push_back(c);
  return cols;
}

TEST_F(MarkFixture, MarqueeTravelsClockwiseOneStepEveryFiveTicks) {
  CellBuffer before = con.cells;
  Rect r{3, 5, 12, 20};
  fe.Ticks(2);
  fe.Ticks(2);
  fe.Ticks(2);  // 6 ticks since the first drawing: one step
  fe.Ticks(5);
  fe.Ticks(5);
  fe.Key('x');
  EXPECT_EQ(MarkRect(ed, r, -1, kMarkShowSize), kKeyEsc);
  ASSERT_EQ(fe.frames.size(), 6u);

  // Phase 0, twice unchanged while fewer than 5 ticks have passed.
  EXPECT_EQ(TopDashes(fe.frames[0], 3, 5, 20), (std::vector<int>{5, 8, 11, 14, 17, 20}));
  EXPECT_EQ(fe.frames[1], fe.frames[0]);
  EXPECT_EQ(fe.frames[2], fe.frames[0]);
  EXPECT_EQ(TopDashes(fe.frames[3], 3, 5, 20), (std::vector<int>{6, 9, 12, 15, 18}));
  EXPECT_EQ(TopDashes(fe.frames[4], 3, 5, 20), (std::vector<int>{7, 10, 13, 16, 19}));
  EXPECT_EQ(fe.frames[5], fe.frames[0]);

  // Phase 1 on the other edges: right edge downward from the top, bottom
  // edge leftward from the right, left edge upward from the bottom.
  const CellBuffer& f = fe.frames[3];
  for (int row : {4, 7, 10}) EXPECT_EQ(Char(f, row, 20), 222) << row;
  for (int col : {19, 16, 13, 10, 7}) EXPECT_EQ(Char(f, 12, col), 220) << col;
  for (int row : {11, 8, 5}) EXPECT_EQ(Char(f, row, 5), 221) << row;
  // Dashes keep the attribute already on the screen; cells between them
  // show what was there.
  EXPECT_EQ(Attr(f, 3, 6), CellAttr(before[2 * 80 + 5]));
  EXPECT_EQ(f[2 * 80 + 6], before[2 * 80 + 6]);
  EXPECT_EQ(f[6 * 80 + 10], before[6 * 80 + 10]);  // inside the frame

  EXPECT_EQ(con.cells, before);
  EXPECT_EQ(r.top, 3);
  EXPECT_EQ(r.bottom, 12);
  EXPECT_EQ(r.right, 20);
}

// The wait between marquee steps sleeps until the step is due, however the
// ticks come in, instead of waking on every tick.
TEST(MarkWait, SleepsUntilTheNextMarqueeStep) {
  struct TickFrontend : HeadlessFrontend {
    std::vector<uint32_t> untilTicks;
    void Wait(Console& con, WaitMode mode, uint32_t untilTick) override {
      if (mode == WaitMode::kUntilTick) untilTicks.push_back(untilTick);
      HeadlessFrontend::Wait(con, mode, untilTick);
    }
  } fe;
  Console con;
  ConsoleInit(con, &fe);
  Editor ed{con};
  InitLibrary(ed);
  fe.clock = 100;
  fe.Ticks(3);
  fe.Ticks(3);
  fe.Ticks(1);
  fe.Key(kKeyEsc);
  Rect r{2, 2, 0, 0};
  MarkRect(ed, r, 0, kMarkPaint);
  EXPECT_EQ(fe.untilTicks, (std::vector<uint32_t>{105, 105, 111, 111}));
}

TEST_F(MarkFixture, ScreenCursorAndPointerAreGivenBack) {
  CellBuffer before = con.cells;
  Rect r{5, 10, 0, 0};
  fe.Key(kKeyRight);
  fe.Key(kKeyDown);
  fe.Key(kKeyEsc);
  EXPECT_EQ(MarkRect(ed, r, 2, kMarkBox), kKeyEsc);
  EXPECT_EQ(con.cells, before);
  EXPECT_EQ(CursorRow(con), 4);
  EXPECT_EQ(CursorCol(con), 9);
  EXPECT_TRUE(con.cursor.visible);
  EXPECT_FALSE(MouseVisible(con));
  EXPECT_EQ(con.minRow, 1);
  EXPECT_EQ(con.minCol, 1);
  EXPECT_EQ(con.maxRow, 25);
  EXPECT_EQ(con.maxCol, 80);
}

TEST_F(MarkFixture, LabelIsCutNearTheRightEdgeAndDroppedOnTheLastRow) {
  struct Case {
    int bottom, right;
    std::string shown;  // label cells as drawn, from (bottom + 1, right + 1)
  } cases[] = {
      {10, 30, "-Size-"}, {10, 72, "-Size-"}, {10, 75, "-Siz"},
      {10, 78, "-"},      {10, 79, ""},       {25, 30, ""},
  };
  for (const Case& c : cases) {
    fe.frames.clear();
    Rect r{5, 20, c.bottom, c.right};
    CellBuffer before = con.cells;
    fe.Key(kKeyEsc);
    MarkRect(ed, r, -1, kMarkShowSize);
    ASSERT_EQ(fe.frames.size(), 1u);
    const CellBuffer& f = fe.frames[0];
    int n = static_cast<int>(c.shown.size());
    if (c.bottom < 25) {
      EXPECT_EQ(Text(f, c.bottom + 1, c.right + 1, n), c.shown) << c.right;
      for (int i = 0; i < n; ++i) EXPECT_EQ(Attr(f, c.bottom + 1, c.right + 1 + i), 112);
      // Nothing beyond the label's cut.
      if (c.right + 1 + n <= 80) {
        EXPECT_EQ(f[static_cast<size_t>(c.bottom) * 80 + c.right + n],
                  before[static_cast<size_t>(c.bottom) * 80 + c.right + n])
            << c.right;
      }
    } else {
      // Nothing on the row past the end of the display, nothing wrapped.
      for (int col = 1; col <= 80; ++col)
        if (col < 20 || col > 30) {
          EXPECT_EQ(Char(f, 25, col), CellChar(before[24 * 80 + col - 1]));
        }
      EXPECT_EQ(Text(f, 1, 1, 80), Text(before, 1, 1, 80));
    }
    EXPECT_EQ(con.cells, before);
  }
}

TEST_F(MarkFixture, KeysMoveTheCornerWithinItsLimits) {
  Rect r{5, 10, 0, 0};
  // Up and Left stop at the minimum extent.
  for (int k : std::vector<int>{kKeyUp, kKeyLeft, kKeyCtrlLeft, kKeyRight, kKeyRight, kKeyRight, kKeyCtrlRight,
                kKeyCtrlLeft, kKeyDown, 'q', kKeyF5})
    fe.Key(k);
  fe.Key(kKeyEnter);
  EXPECT_EQ(MarkRect(ed, r, 2, kMarkBox), kKeyEnter);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.bottom, 8);
  EXPECT_EQ(r.right, 15);

  Rect low{5, 10, 0, 0};
  fe.Key(kKeyUp);
  fe.Key(kKeyLeft);
  fe.Key(' ');
  EXPECT_EQ(MarkRect(ed, low, 2, kMarkBox), kKeyEnter);
  EXPECT_EQ(low.bottom, 7);
  EXPECT_EQ(low.right, 12);
}

TEST_F(MarkFixture, CornerStopsAtTheEditingArea) {
  // Paint from the last column: one cell, Right does nothing.
  Rect paint{25, 80, 0, 0};
  fe.Key(kKeyRight);
  fe.Key(kKeyDown);
  fe.Key(kKeyEnter);
  EXPECT_EQ(MarkRect(ed, paint, 0, kMarkPaint), kKeyEnter);
  EXPECT_EQ(paint.bottom, 25);
  EXPECT_EQ(paint.right, 80);

  // A 3 x 3 start from column 79 is pulled back to column 80 and stays
  // there; Left never pushes it past the edge either.
  Rect box{5, 79, 0, 0};
  fe.Key(kKeyLeft);
  fe.Key(kKeyCtrlRight);
  fe.Key(kKeyEnter);
  EXPECT_EQ(MarkRect(ed, box, 2, kMarkBox), kKeyEnter);
  EXPECT_EQ(box.bottom, 7);
  EXPECT_EQ(box.right, 80);

  // With a 40-column editing width the corner stops at column 40.
  ed.width = 40;
  Rect half{5, 30, 0, 0};
  fe.Key(kKeyCtrlRight);
  fe.Key(kKeyCtrlRight);
  fe.Key(kKeyCtrlRight);
  fe.Key(kKeyEnter);
  EXPECT_EQ(MarkRect(ed, half, 0, kMarkFill), kKeyEnter);
  EXPECT_EQ(half.right, 40);
}

TEST_F(MarkFixture, LeftButtonMovesTheCornerWithinThePointerWindow) {
  ASSERT_TRUE(con.mousePresent);
  Rect r{5, 10, 0, 0};
  fe.Mouse(12, 30, kButtonLeft);  // press away from the corner: jump
  fe.Mouse(12, 30, kButtonLeft);  // still held on the new corner: no jump
  fe.Mouse(12, 30, 0);
  fe.Mouse(1, 1, kButtonLeft);  // the pointer cannot go above or left of the start corner
  fe.Mouse(1, 1, 0);
  fe.Key(kKeyEnter);
  EXPECT_EQ(MarkRect(ed, r, 2, kMarkBox), kKeyEnter);
  EXPECT_EQ(r.bottom, 7);
  EXPECT_EQ(r.right, 12);
  // Frames: start, after the jump, then nothing redrawn while held still.
  ASSERT_GE(fe.frames.size(), 3u);
  EXPECT_EQ(Char(fe.frames[1], 12, 29), 220);  // bottom edge now on row 12
  EXPECT_EQ(Char(fe.frames[1], 9, 30), 222);   // right edge now in column 30
  EXPECT_EQ(fe.frames[2], fe.frames[1]);
  EXPECT_EQ(con.maxRow, 25);
}

TEST_F(MarkFixture, MiddleOrBothButtonsAccept) {
  for (int buttons : std::vector<int>{kButtonMiddle, kButtonLeft | kButtonRight}) {
    Rect r{5, 10, 0, 0};
    fe.Key(kKeyDown);
    fe.Mouse(20, 40, buttons);
    fe.Mouse(20, 40, 0);
    EXPECT_EQ(MarkRect(ed, r, 0, kMarkCopy), kKeyEnter) << buttons;
    EXPECT_EQ(r.bottom, 6);
    EXPECT_EQ(r.right, 10);
    EXPECT_TRUE(fe.ScriptDone());
  }
}

TEST_F(MarkFixture, HelpShowsTheModesScreenAndLeavesTheRectangleAsItWas) {
  ed.ownHelpFile = OwnHelpFile(25);
  Rect r{5, 10, 0, 0};
  fe.Key(kKeyRight);
  fe.Key(kKeyF1);
  fe.Key(kKeyEsc);  // leaves the help viewer
  fe.Mouse(9, 9, kButtonRight);
  fe.Mouse(9, 9, 0);
  fe.Key(kKeyEsc);
  fe.Key(kKeyEnter);
  EXPECT_EQ(MarkRect(ed, r, 2, kMarkBox), kKeyEnter);
  EXPECT_EQ(r.bottom, 7);
  EXPECT_EQ(r.right, 13);
  int shown = 0;
  for (const CellBuffer& f : fe.frames) shown += FrameText(f, 13, 31, 7) == "Help 20";
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(MarkFixture, ShowOnlyEndsOnTheFirstKeyOrClickAndChangesNothing) {
  CellBuffer before = con.cells;
  struct Case {
    bool key;
    int code;
  } cases[] = {{true, kKeyEnter}, {true, kKeyRight}, {false, kButtonLeft}, {false, kButtonMiddle}};
  for (const Case& c : cases) {
    Rect r{8, 21, 17, 60};
    fe.Key(kKeyF1);  // help does not end it
    fe.Key(kKeyEsc);  // closes the help's message: no own help file here
    if (c.key) {
      fe.Key(c.code);
    } else {
      fe.Mouse(20, 70, c.code);
      fe.Mouse(20, 70, 0);
    }
    EXPECT_EQ(MarkRect(ed, r, -1, kMarkShowSize), kKeyEsc);
    EXPECT_TRUE(fe.ScriptDone());
    EXPECT_EQ(r.top, 8);
    EXPECT_EQ(r.left, 21);
    EXPECT_EQ(r.bottom, 17);
    EXPECT_EQ(r.right, 60);
    EXPECT_EQ(con.cells, before);
  }
}

TEST_F(MarkFixture, ShowOnlyOnAFullScreenEndsOnAClickAnywhere) {
  // The pointer window is the single corner cell (25, 80): wherever the
  // reader clicks, the pointer is there.
  CellBuffer before = con.cells;
  Rect r{1, 1, 25, 80};
  fe.Click(10, 10);
  fe.Key('x');
  EXPECT_EQ(MarkRect(ed, r, -1, kMarkShowSize), kKeyEsc);
  EXPECT_FALSE(fe.ScriptDone());  // the click ended it, the key still waits
  EXPECT_EQ(con.cells, before);
}

TEST(MarkClicks, AClickWhosePressAndReleaseCameTogetherIsNotLost) {
  struct Case {
    int minExtent, buttons;
    int result, bottom, right;
    bool helpShown;
  } cases[] = {
      {2, kButtonLeft, kKeyEnter, 12, 30, false},   // the corner jumps, Enter accepts
      {2, kButtonMiddle, kKeyEnter, 7, 12, false},  // accepted at once
      {2, kButtonRight, kKeyEnter, 7, 12, true},    // help; Esc leaves it, Enter accepts
      {-1, kButtonLeft, kKeyEsc, 7, 12, false},     // ends showing at once
  };
  for (const Case& c : cases) {
    CoalescingFrontend fe;
    Console con;
    ConsoleInit(con, &fe);
    Editor ed{con};
    InitLibrary(ed);
    ed.ownHelpFile = OwnHelpFile(25);
    Rect r{5, 10, 7, 12};
    fe.Click(12, 30, c.buttons);
    if (c.helpShown) fe.Key(kKeyEsc);
    if (c.buttons != kButtonMiddle && c.minExtent >= 0) fe.Key(kKeyEnter);
    fe.Key(kKeyEsc);  // only reached when the click was lost
    EXPECT_EQ(MarkRect(ed, r, c.minExtent, kMarkBox), c.result) << c.buttons;
    EXPECT_FALSE(fe.ScriptDone()) << c.buttons;
    EXPECT_EQ(r.bottom, c.bottom) << c.buttons;
    EXPECT_EQ(r.right, c.right) << c.buttons;
    int shown = 0;
    for (const CellBuffer& f : fe.frames) shown += FrameText(f, 13, 31, 7) == "Help 20";
    EXPECT_EQ(shown, c.helpShown ? 1 : 0) << c.buttons;
  }
}

}  // namespace
