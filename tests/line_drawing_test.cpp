// Line drawing driven by scripted keys and mouse: junctions written as the
// point moves, Shift and mouse jumps, the edges, Esc and Enter with its one
// undo step and the links drawn over.
#include "editor/line_drawing.h"

#include <gtest/gtest.h>

#include "editor/undo.h"
#include "tests/editor_fixture.h"

namespace {

constexpr int kShift = kShiftLeft;

struct LineDrawing : EditorFixture {
  void SetUp() override {
    EditorFixture::SetUp();
    FullScreens(1);
  }
  void Keys(std::initializer_list<int> keys, int shift = 0) {
    for (int k : keys) fe.Key(k, shift);
  }
  void Run() {
    LineDraw(ed);
    ASSERT_TRUE(fe.ScriptDone());
  }
  int Ch(int row, int col) { return CellAt(con, row, col, false); }
  void Put(int row, int col, const std::string& text) { PrintAt(con, text, row, col, 7); }
};

TEST_F(LineDrawing, RightThenDownTurnsTheCorner) {
  At(5, 10);
  Keys({kKeyRight, kKeyDown, kKeyEnter});
  Run();
  EXPECT_EQ(Ch(5, 10), 196);
  EXPECT_EQ(Ch(5, 11), 191);
  EXPECT_EQ(Ch(6, 11), 179);
  EXPECT_EQ(ed.cursorRow, 6);
  EXPECT_EQ(ed.cursorCol, 11);
  EXPECT_TRUE(ed.changed);
}

TEST_F(LineDrawing, EachBoxStyleDrawsItsOwnArms) {
  struct Case {
    int style, horizontal, corner, vertical;
  } cases[] = {{1, 196, 191, 179}, {2, 205, 187, 186}, {3, 205, 184, 179}, {4, 196, 183, 186}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    ClearRect(con, 1, 1, 25, 80, 7);
    ed.boxStyle = c.style;
    At(5, 10);
    Keys({kKeyRight, kKeyDown, kKeyEnter});
    Run();
    EXPECT_EQ(Ch(5, 10), c.horizontal);
    EXPECT_EQ(Ch(5, 11), c.corner);
    EXPECT_EQ(Ch(6, 11), c.vertical);
  }
}

TEST_F(LineDrawing, RetracingNeverErasesTheLine) {
  At(5, 10);
  Keys({kKeyRight, kKeyRight, kKeyLeft, kKeyLeft, kKeyEnter});
  Run();
  EXPECT_EQ(DisplayText(con, 5, 10, 3), "\xC4\xC4\xC4");
  EXPECT_EQ(ed.cursorCol, 10);
}

TEST_F(LineDrawing, CrossingASingleLineInStyleFour) {
  Put(10, 5, std::string(11, '\xC4'));
  ed.boxStyle = 4;
  At(8, 10);
  Keys({kKeyDown, kKeyDown, kKeyDown});
  fe.Key(kKeyEsc);
  // Watch the line cell while the point stands on it and after it has left.
  LineDraw(ed);
  ASSERT_GE(fe.frames.size(), 3u);
  EXPECT_EQ(FrameChar(fe.frames[fe.frames.size() - 2], 10, 10), 208);
  EXPECT_EQ(FrameChar(fe.frames.back(), 10, 10), 215);
  EXPECT_EQ(FrameChar(fe.frames.back(), 11, 10), 186);
  EXPECT_EQ(FrameChar(fe.frames.back(), 10, 9), 196);
}

TEST_F(LineDrawing, EnterAtOnceJoinsTheCellToItsNeighbours) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> neighbours;  // row, col offsets holding a line character
    int ch;
  } cases[] = {
      {"nothing around", {}, ' '},
      {"line on the left", {{0, -1}}, 196},
      {"left and above", {{0, -1}, {-1, 0}}, 217},
      {"all four", {{0, -1}, {-1, 0}, {0, 1}, {1, 0}}, 197},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearRect(con, 1, 1, 25, 80, 7);
    Put(10, 10, "X");
    for (auto [dr, dc] : c.neighbours) Put(10 + dr, 10 + dc, dr == 0 ? "\xC4" : "\xB3");
    At(10, 10);
    Keys({kKeyEnter});
    Run();
    EXPECT_EQ(Ch(10, 10), c.ch);
  }
}

TEST_F(LineDrawing, UpOnTheTopRowStaysAndRedrawsFromTheOtherNeighbours) {
  Put(1, 9, "\xC4");
  Put(1, 10, "X");
  At(1, 10);
  Keys({kKeyUp, kKeyEnter});
  Run();
  EXPECT_EQ(Ch(1, 10), 196);
  EXPECT_EQ(ed.cursorRow, 1);
}

TEST_F(LineDrawing, EdgesKeepThePointAndDrawNoArmOutward) {
  At(25, 80);
  Keys({kKeyDown, kKeyRight, kKeyLeft, kKeyEnter});
  Run();
  EXPECT_EQ(Ch(25, 80), 196);
  EXPECT_EQ(Ch(25, 79), 196);
  EXPECT_EQ(ed.cursorCol, 79);
}

TEST_F(LineDrawing, ShiftMovesThePointWithoutDrawing) {
  At(5, 10);
  Keys({kKeyRight, kKeyRight, kKeyDown}, kShift);
  Keys({kKeyDown, kKeyEnter});
  Run();
  EXPECT_EQ(DisplayText(con, 5, 10, 3), "   ");
  EXPECT_EQ(Ch(6, 12), 179);
  EXPECT_EQ(Ch(7, 12), 179);
  EXPECT_EQ(ed.cursorRow, 7);
  EXPECT_EQ(ed.cursorCol, 12);
}

TEST_F(LineDrawing, ClickJumpsAndDraggingFollowsThePointer) {
  At(5, 10);
  fe.Click(12, 30);
  fe.Key(kKeyRight);
  // Press, drag two cells, let go: the point follows without drawing.
  fe.Mouse(15, 40, kButtonLeft);
  fe.Mouse(15, 41, kButtonLeft);
  fe.Mouse(16, 42, kButtonLeft);
  fe.Mouse(16, 42, 0);
  fe.Key(kKeyLeft);
  fe.Key(kKeyEnter);
  Run();
  EXPECT_EQ(Ch(5, 10), ' ');
  EXPECT_EQ(Ch(12, 30), 196);
  EXPECT_EQ(Ch(12, 31), 196);
  for (int col : {40, 41}) EXPECT_EQ(Ch(15, col), ' ');
  EXPECT_EQ(Ch(16, 42), 196);
  EXPECT_EQ(Ch(16, 41), 196);
  EXPECT_EQ(ed.cursorRow, 16);
  EXPECT_EQ(ed.cursorCol, 41);
}

TEST_F(LineDrawing, EscPutsEveryCellBack) {
  FillWithPattern(con);
  Put(10, 5, std::string(11, '\xCD'));
  CellBuffer before = con.cells;
  ed.links = {{3, 4, 6, 2}};
  At(8, 10);
  Keys({kKeyDown, kKeyDown, kKeyDown, kKeyRight, kKeyUp, kKeyLeft, kKeyLeft, kKeyEsc});
  Run();
  EXPECT_EQ(con.cells, before);
  EXPECT_FALSE(ed.changed);
  EXPECT_EQ(ed.links.size(), 1u);
  int request = kUndoCanUndo;
  UndoStep(ed, request, 1);
  EXPECT_EQ(request, 0);
  EXPECT_EQ(ed.cursorRow, 10);
  EXPECT_EQ(ed.cursorCol, 9);
}

TEST_F(LineDrawing, EnterRecordsOneStepHoldingTheScreenBeforeTheDrawing) {
  for (bool shifted : {false, true}) {
    SCOPED_TRACE(shifted ? "Shift+Enter" : "Enter");
    ClearRect(con, 1, 1, 25, 80, 7);
    Put(3, 3, "text");
    ed.undo = UndoHistory{};
    CellBuffer before = con.cells;
    At(5, 10);
    Keys({kKeyRight, kKeyDown});
    fe.Key(kKeyEnter, shifted ? kShift : 0);
    Run();
    CellBuffer drawn = con.cells;
    EXPECT_EQ(Ch(6, 11), 179);
    UndoKey(ed);
    EXPECT_EQ(con.cells, before);
    int request = kUndoCanUndo;
    UndoStep(ed, request, 1);
    EXPECT_EQ(request, 0) << "more than one step";
    RedoKey(ed);
    EXPECT_EQ(con.cells, drawn);
  }
}

TEST_F(LineDrawing, SpaceChangesTheStyleInTheMiddleOfALine) {
  At(5, 10);
  fe.Key(kKeyRight);
  fe.Key(' ');
  fe.Key(kKeyDown);  // Define Box: style 2
  fe.Key(kKeyEnter);
  Keys({kKeyDown, kKeyEnter});
  Run();
  EXPECT_EQ(ed.boxStyle, 2);
  EXPECT_EQ(Ch(5, 10), 196);
  EXPECT_EQ(Ch(5, 11), 183);  // single from the left, double down
  EXPECT_EQ(Ch(6, 11), 186);
  // The dialog left nothing behind.
  EXPECT_EQ(DisplayText(con, 8, 33, 16), std::string(16, ' '));
}

// After Enter, a link goes when a line character stands in its text, on its
// closing marker, or (one-cell text) just after that marker; the others keep
// their order. The image is a partial screen, so link and display
// coordinates differ.
TEST_F(LineDrawing, EnterDropsTheLinksDrawnOverAndKeepsTheOrderOfTheRest) {
  ed.screens[1].size = SizeWord(11, 60);  // rows 8..18, columns 11..70
  ed.links = {
      {2, 5, 9, 2},    // row 9, text columns 15..19
      {4, 5, 9, 2},    // row 11: crossed by the line
      {6, 5, 5, 2},    // row 13, one-cell text at 15, marker 16, after it 17
      {8, 5, 9, 2},    // row 15: the line passes its closing marker at 20
      {10, 5, 9, 2},   // row 17: text holds a line character of its own
  };
  PrintAt(con, "\x11text.\x10", 9, 14, 7);
  PrintAt(con, "\x11text.\x10", 11, 14, 7);
  PrintAt(con, "\x11x\x10", 13, 14, 7);
  PrintAt(con, "\x11text.\x10", 15, 14, 7);
  PrintAt(con, "\x11te\xC4t.\x10", 17, 14, 7);
  // Down column 17 from row 10 to row 13 (crossing row 11's text and the
  // cell after row 13's marker), then a jump to row 15 and a stroke over its
  // closing marker.
  At(10, 17);
  Keys({kKeyDown, kKeyDown, kKeyDown});
  fe.Key(kKeyDown, kShift);
  fe.Key(kKeyDown, kShift);
  for (int i = 0; i < 3; ++i) fe.Key(kKeyRight, kShift);
  Keys({kKeyRight, kKeyEnter});
  Run();
  EXPECT_EQ(DisplayText(con, 15, 14, 8), "\x11text.\xC4\xC4");
  ASSERT_EQ(ed.links.size(), 1u);
  EXPECT_EQ(ed.links[0].row, 2);
}

TEST_F(LineDrawing, KeptLinksStayInTheirOrder) {
  ed.links = {{9, 20, 22, 2}, {2, 20, 22, 3}, {5, 20, 22, 4}, {7, 20, 22, 5}};
  PrintAt(con, "\x11" "abc" "\x10", 5, 19, 7);
  Put(5, 21, "\xB3");  // in a link's text, though nothing draws there
  At(20, 1);
  Keys({kKeyEnter});
  Run();
  ASSERT_EQ(ed.links.size(), 3u);
  EXPECT_EQ(ed.links[0].target, 2);
  EXPECT_EQ(ed.links[1].target, 3);
  EXPECT_EQ(ed.links[2].target, 5);
}

// F1 and the right button show the line drawing page of the own help file;
// leaving it goes back to drawing with the screen as it was.
TEST_F(LineDrawing, HelpByKeyOrRightButtonReturnsToTheDrawing) {
  ed.ownHelpFile = std::string(TEST_BINARY_DIR) + "/editor/SCRIBOX.HLP";
  ASSERT_TRUE(FileExists(ed.files, ed.ownHelpFile)) << "SCRIBOX.HLP is not built";
  At(5, 10);
  fe.Key(kKeyRight);
  fe.Key(kKeyF1);
  fe.Key(kKeyEsc);  // leaves the help viewer
  fe.Click(20, 40, kButtonRight);
  fe.Key(kKeyEsc);
  Keys({kKeyRight, kKeyEnter});
  Run();
  int shown = 0;
  for (const CellBuffer& f : fe.frames)
    shown += FrameText(f, 6, 1, 80).find("Miscellaneous - Line Draw") != std::string::npos;
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(DisplayText(con, 5, 10, 4), "\xC4\xC4\xC4 ");
  EXPECT_EQ(DisplayRowText(con, 6), std::string(80, ' '));
}

}  // namespace
