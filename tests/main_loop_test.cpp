/*
 * Drives the editor's input handling with scripted keys, clicks and ticks, then checks the cells,
 * the cursor and the changed flag left behind. Whole sessions go through Run, which needs the
 * test's input queued beforehand. Single keys go straight to DispatchKey on a cursor and width set
 * by hand. The mouse and Alt tests stop one step earlier, at the key code NextLoopKey makes of the
 * raw events. The cursor shape test stands apart and needs no editor.
 */
#include "editor/main_loop.h"

#include <gtest/gtest.h>

#include "editor/command_table.h"
#include "editor/screen_library.h"
#include "tests/editor_fixture.h"

namespace {

// The main loop on a fresh library; the script must end with Alt+Q.
struct LoopTest : EditorFixture {
  // Appends the quit keys after whatever the test has queued, so input queued later would come too
  // late for this session.
  void Run() {
    fe.Key(kKeyAltQ);
    fe.Key('n');  // drops the changes when Quit asks about them
    MainLoop(ed);
    // Without changes Quit asks nothing and the 'n' stays in the script. Only that single leftover
    // is dropped, so other unread input still fails the check below.
    if (fe.script.size() == 1 && fe.script.front().code == 'n') fe.script.clear();
    EXPECT_TRUE(fe.ScriptDone());
  }
  // Starts from Ctrl+Home, so the steps count from 1,1 wherever the cursor was. The column must
  // lie within the editing width, since Right wraps at the row's end.
  void MoveTo(int row, int col) {
    fe.Key(kKeyCtrlHome);
    for (int r = 1; r < row; ++r) fe.Key(kKeyDown);
    for (int c = 1; c < col; ++c) fe.Key(kKeyRight);
  }
};

TEST_F(LoopTest, QuitWithNoChangesEndsAtOnceOnScreenOne) {
  Run();
  EXPECT_EQ(ed.screenCount, 1);
  EXPECT_EQ(ed.screens[1].size, SizeWord(25, 80));
  // One wait, for Alt+Q: a question from Quit would have needed a second.
  EXPECT_EQ(fe.waits, 1);
  EXPECT_FALSE(ed.changed);
}

TEST_F(LoopTest, TypingWritesInTheCurrentAttributeAndWrapsToTheNextRow) {
  MoveTo(3, 79);
  fe.Type("Hi!");
  Run();
  EXPECT_EQ(DisplayText(con, 3, 79, 2), "Hi");
  EXPECT_EQ(CellAt(con, 4, 1, false), '!');
  EXPECT_EQ(CellAt(con, 3, 80, true), 7);
  EXPECT_EQ(ed.cursorRow, 4);
  EXPECT_EQ(ed.cursorCol, 2);
  EXPECT_TRUE(ed.changed);
}

// There is no next row to wrap to, so the cursor stays at 25,80 and a, b and c land on the same
// cell. The blank in column 79 shows that nothing was shifted left.
TEST_F(LoopTest, TypingAtTheLastCellOverwritesItOnEveryKey) {
  fe.Key(kKeyCtrlEnd);
  fe.Type("abc");
  Run();
  EXPECT_EQ(CellAt(con, 25, 80, false), 'c');
  EXPECT_EQ(CellAt(con, 25, 79, false), ' ');
  EXPECT_EQ(ed.cursorRow, 25);
  EXPECT_EQ(ed.cursorCol, 80);
  EXPECT_EQ(fe.Shown().cursor.row, 25);
  EXPECT_EQ(fe.Shown().cursor.col, 80);
}

TEST_F(LoopTest, CodesReservedByTheImageFormatAreNeverTyped) {
  for (int code : {254, 255, 0}) {
    DispatchKey(ed, code);
    EXPECT_EQ(CellAt(con, 1, 1, false), ' ') << code;
  }
  // 253 is the highest code accepted. Landing in 1,1 also shows that the refused codes did not
  // advance the cursor.
  DispatchKey(ed, 253);
  EXPECT_EQ(CellAt(con, 1, 1, false), 253);
}

// The column comes from the character in the row being left, not from the row entered: with 'x' at
// 3,6, Enter goes to 4,6.
TEST_F(LoopTest, EnterGoesToTheNextRowsIndentation) {
  struct Case {
    int row;
    int charCol;  // 0: the row is blank
    int ch;
    int wantRow, wantCol;
  } cases[] = {
      {3, 80, 'x', 4, 1},    // column 80 is not scanned
      {3, 6, 'x', 4, 6},
      {3, 6, 128, 4, 1},     // 33..127 only
      {3, 6, 127, 4, 6},
      {3, 0, 0, 4, 1},
      {25, 6, 'x', 1, 1},    // from row R to the top
  };
  for (const Case& c : cases) {
    // Wipes the previous case's character; the 127 left at 3,6 would otherwise give the blank-row
    // case column 6 instead of 1.
    ClearRect(con, 1, 1, 25, 80, 7);
    if (c.charCol) PutCell(con, c.row, c.charCol, static_cast<uint8_t>(c.ch), 7);
    ed.cursorRow = c.row;
    ed.cursorCol = 40;
    ed.changed = false;
    DispatchKey(ed, kKeyEnter);
    EXPECT_EQ(ed.cursorRow, c.wantRow) << c.row << "," << c.charCol;
    EXPECT_EQ(ed.cursorCol, c.wantCol) << c.row << "," << c.charCol;
    EXPECT_TRUE(ed.changed);
  }
}

TEST_F(LoopTest, EnterOnARowWhoseOnlyCharacterIsInColumn80) {
  MoveTo(5, 80);
  fe.Type("Z");  // wraps to row 6
  // The wrap left the cursor at 6,1, so Up returns to 5,1, on the row holding the Z.
  fe.Key(kKeyUp);
  fe.Key(kKeyEnter);
  Run();
  EXPECT_EQ(ed.cursorRow, 6);
  EXPECT_EQ(ed.cursorCol, 1);
}

// The rest of the row is not pulled left: from column 3 the b becomes a blank in attribute 31 and
// the c stays. In column 1 nothing happens, and the changed flag stays clear.
TEST_F(LoopTest, BackspaceBlanksTheCellLeftInTheCurrentAttribute) {
  PrintAt(con, "abc", 2, 1, 30);
  ed.attr = 31;
  ed.cursorRow = 2;
  ed.cursorCol = 3;
  DispatchKey(ed, kKeyBackspace);
  EXPECT_EQ(DisplayText(con, 2, 1, 3), "a c");
  EXPECT_EQ(CellAt(con, 2, 2, true), 31);
  EXPECT_EQ(ed.cursorCol, 2);
  EXPECT_TRUE(ed.changed);
  ed.changed = false;
  ed.cursorCol = 1;
  DispatchKey(ed, kKeyBackspace);
  EXPECT_EQ(DisplayText(con, 2, 1, 3), "a c");
  EXPECT_FALSE(ed.changed);
}

// Ctrl+Left and Ctrl+Right move four columns or not at all: 76 goes to 80, but 77 stays. Tab stops
// at multiples of 5, and past column 80 it wraps, except in row 25, where it returns to column 1
// of the same row.
TEST_F(LoopTest, CursorKeys) {
  struct Case {
    int key;
    int row, col;
    int wantRow, wantCol;
  } cases[] = {
      {kKeyUp, 1, 5, 1, 5},          {kKeyUp, 2, 5, 1, 5},
      {kKeyDown, 25, 5, 25, 5},      {kKeyDown, 24, 5, 25, 5},
      {kKeyLeft, 1, 1, 1, 1},        {kKeyLeft, 3, 1, 2, 80},
      {kKeyLeft, 3, 9, 3, 8},        {kKeyRight, 25, 80, 25, 80},
      {kKeyRight, 3, 80, 4, 1},      {kKeyRight, 3, 9, 3, 10},
      {kKeyHome, 3, 9, 3, 1},        {kKeyEnd, 3, 9, 3, 80},
      {kKeyCtrlHome, 9, 9, 1, 1},    {kKeyCtrlEnd, 9, 9, 25, 80},
      {kKeyCtrlLeft, 3, 5, 3, 1},    {kKeyCtrlLeft, 3, 4, 3, 4},
      {kKeyCtrlRight, 3, 76, 3, 80}, {kKeyCtrlRight, 3, 77, 3, 77},
      {kKeyTab, 3, 1, 3, 5},         {kKeyTab, 3, 5, 3, 10},
      {kKeyTab, 3, 74, 3, 75},       {kKeyTab, 3, 75, 3, 80},
      {kKeyTab, 3, 80, 4, 1},        {kKeyTab, 25, 80, 25, 1},
  };
  for (const Case& c : cases) {
    ed.cursorRow = c.row;
    ed.cursorCol = c.col;
    DispatchKey(ed, c.key);
    EXPECT_EQ(ed.cursorRow, c.wantRow) << c.key << " from " << c.row << "," << c.col;
    EXPECT_EQ(ed.cursorCol, c.wantCol) << c.key << " from " << c.row << "," << c.col;
  }
  EXPECT_FALSE(ed.changed);
}

TEST_F(LoopTest, AtWidth40TheCursorStaysInTheEditingWidth) {
  ed.width = 40;
  MoveTo(2, 38);
  // 38 + 4 = 42 lies past the width, so the cursor ends at 40.
  fe.Key(kKeyCtrlRight);
  Run();
  EXPECT_EQ(ed.cursorCol, 40);
  EXPECT_EQ(fe.Shown().cursor.col, 40);
}

TEST_F(LoopTest, TabPastWidth40WrapsToTheNextRow) {
  ed.width = 40;
  ed.cursorRow = 2;
  ed.cursorCol = 38;
  DispatchKey(ed, kKeyTab);
  EXPECT_EQ(ed.cursorCol, 40);
  DispatchKey(ed, kKeyTab);
  EXPECT_EQ(ed.cursorRow, 3);
  EXPECT_EQ(ed.cursorCol, 1);
}

TEST_F(LoopTest, LeftClickMovesTheCursorToTheClickedCell) {
  fe.Click(7, 33);
  fe.Type("q");
  Run();
  EXPECT_EQ(CellAt(con, 7, 33, false), 'q');
  EXPECT_EQ(ed.cursorRow, 7);
  EXPECT_EQ(ed.cursorCol, 34);
}

TEST_F(LoopTest, ClickBeyondTheEditingWidthLandsInsideIt) {
  ed.width = 40;
  fe.Click(7, 60);
  Run();
  EXPECT_EQ(ed.cursorCol, 40);
}

TEST_F(LoopTest, TheLoopSleepsUntilInputWhenIdle) {
  fe.Type("ab");
  fe.Key(kKeyRight);
  Run();
  for (WaitMode mode : fe.modes) EXPECT_EQ(mode, WaitMode::kForever);
  // One wait per key: a, b, Right, Alt+Q and the 'n', which is needed because typing set the
  // changed flag.
  EXPECT_EQ(fe.modes.size(), 5u);  // the last answers Quit's question
}

// NextLoopKey on its own: how buttons and Alt become key codes.
struct LoopKeyTest : LoopTest {
  // These tests call NextLoopKey without MainLoop, so the mouse window and pointer are set up
  // here.
  void SetUp() override {
    LoopTest::SetUp();
    MouseWindow(con, 1, 1, 25, 80);
    ShowMouse(con);
  }
};

TEST_F(LoopKeyTest, ButtonsBecomeKeys) {
  struct Case {
    int buttons, code;
  } cases[] = {{kButtonRight, kKeyF1},
               {kButtonMiddle, kKeyEsc},
               {kButtonLeft | kButtonRight, kKeyEsc},
               {kButtonLeft, 1}};
  for (const Case& c : cases) {
    fe.Mouse(4, 9, c.buttons);
    fe.Mouse(4, 9, 0);  // the release, taken when the clicks are flushed
    EXPECT_EQ(NextLoopKey(ed), c.code) << c.buttons;
    FlushMouseClicks(con);
    EXPECT_TRUE(fe.ScriptDone());
  }
  EXPECT_EQ(ed.cursorRow, 4);
  EXPECT_EQ(ed.cursorCol, 9);
}

TEST_F(LoopKeyTest, AClickWhosePressAndReleaseCameTogetherIsNotLost) {
  struct Case {
    int buttons, code;
  } cases[] = {{kButtonLeft, 1}, {kButtonRight, kKeyF1}, {kButtonMiddle, kKeyEsc}};
  for (const Case& c : cases) {
    // Both events reach the console before NextLoopKey runs, so the button is already up by then
    // and the press has to be remembered along with its cell.
    FeedMouse(con, 6, 12, c.buttons);
    FeedMouse(con, 9, 14, 0);
    EXPECT_EQ(NextLoopKey(ed), c.code) << c.buttons;
  }
  EXPECT_EQ(ed.cursorRow, 6);  // where the press was
  EXPECT_EQ(ed.cursorCol, 12);
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(LoopKeyTest, AltHeldAloneForMoreThanTwoTicksIsEsc) {
  fe.Alt(true);
  fe.Ticks(3);
  fe.Alt(false);
  EXPECT_EQ(NextLoopKey(ed), kKeyEsc);
  EXPECT_TRUE(fe.ScriptDone());
}

// Two ticks is not more than two, so the tap yields no key and the x comes through. A key struck
// while Alt is down also rules out Esc, even across calls: the release comes five ticks after
// Alt+S was returned.
TEST_F(LoopKeyTest, AShortAltTapOrAnAltKeyDoesNotOpenTheMenu) {
  fe.Alt(true);
  fe.Ticks(2);
  fe.Alt(false);
  fe.Key('x');
  EXPECT_EQ(NextLoopKey(ed), 'x');
  fe.Alt(true);
  fe.Key(kKeyAltS);
  EXPECT_EQ(NextLoopKey(ed), kKeyAltS);
  fe.Ticks(5);
  fe.Alt(false);
  fe.Key('y');
  EXPECT_EQ(NextLoopKey(ed), 'y');  // the Alt of Alt+S, released later
  EXPECT_TRUE(fe.ScriptDone());
}

TEST(CursorShape, ChosenByDisplayClass) {
  struct Case {
    int type, start, stop;
  } cases[] = {{7, 4, 16}, {6, 4, 16}, {5, 3, 14}, {4, 3, 14},
               {3, 1, 7},  {2, 3, 11}, {1, 3, 11}};
  for (const Case& c : cases) {
    // No expected value is 0, so an output left unset fails.
    int start = 0, stop = 0;
    ChooseCursorShape(c.type, start, stop);
    EXPECT_EQ(start, c.start) << c.type;
    EXPECT_EQ(stop, c.stop) << c.type;
  }
}

}  // namespace
