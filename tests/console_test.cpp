/*
 * Exercises the console's cell drawing, key and mouse input, monitor class, cursor and text modes
 * against a headless front end, with no real terminal. Rows and columns count from 1, while the
 * cells lie row after row in one buffer. FeedKey and FeedMouse put input into the console at once;
 * events scripted on the front end arrive while the console waits. Most tests share a fixture that
 * fills the display with a pattern, so that stray or missing writes show up.
 */
#include "common/console.h"

#include <gtest/gtest.h>

#include "common/headless_frontend.h"

TEST(Console, PrintAtWrapsAndStopsAtTheEnd) {
  HeadlessFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  PrintAt(con, "abc", 1, 79, 30);
  EXPECT_EQ(DisplayText(con, 1, 79, 2), "ab");
  // Columns 79 and 80 take "ab", so the third character moves to the next row. The last argument
  // of CellAt selects the attribute when true and the character when false.
  EXPECT_EQ(CellAt(con, 2, 1, false), 'c');
  EXPECT_EQ(CellAt(con, 2, 1, true), 30);
  PrintAt(con, "xyz", 25, 80, 7);  // only the last cell exists
  EXPECT_EQ(CellAt(con, 25, 80, false), 'x');
}

namespace {

// Character and attribute both follow from row plus column, so neighbours in a row or column
// differ. Cell (12, 20) holds 'A' + 32 % 26, which is 'G', with attribute 32; the largest
// attribute is 105, so none is the special value 255.
struct ConsoleTest : ::testing::Test {
  HeadlessFrontend fe;
  Console con;
  void SetUp() override {
    ConsoleInit(con, &fe);
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c)
        PutCell(con, r, c, static_cast<uint8_t>('A' + (r + c) % 26), static_cast<uint8_t>(r + c));
  }
};

TEST_F(ConsoleTest, Attribute255KeepsTheAttributesOnTheScreen) {
  const CellBuffer before = con.cells;
  PrintAt(con, "hello", 2, 3, 255);
  FillRect(con, 5, 5, 6, 9, 255, '*');
  ClearRect(con, 8, 1, 8, 80, 255);
  DrawBox(con, 10, 10, 14, 30, 2, 255);
  PaintRect(con, 1, 1, 25, 80, 255);
  // ASSERT stops at the first wrong cell instead of reporting up to 2000 of them.
  for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(CellAttr(con.cells[i]), CellAttr(before[i])) << i;
  EXPECT_EQ(DisplayText(con, 2, 3, 5), "hello");
  EXPECT_EQ(CellAt(con, 6, 9, false), '*');
  EXPECT_EQ(CellAt(con, 10, 10, false), 201);
  EXPECT_EQ(CellAt(con, 12, 20, false), 'A' + (12 + 20) % 26);  // inside the box untouched
}

// Styles 1 and 2 are single and double lines, 3 has double horizontals with single verticals, and
// 4 the reverse. Style 42 is no line style, so the box is drawn with character 42, an asterisk,
// throughout.
TEST_F(ConsoleTest, BoxStylesAndTheCharacterStyle) {
  struct Case {
    int style;
    uint8_t h, v, tl, br;
  } cases[] = {{1, 196, 179, 218, 217}, {2, 205, 186, 201, 188}, {3, 205, 179, 213, 190},
               {4, 196, 186, 214, 189}, {42, 42, 42, 42, 42}};
  for (const Case& c : cases) {
    DrawBox(con, 3, 3, 6, 8, c.style, 7);
    EXPECT_EQ(CellAt(con, 3, 5, false), c.h) << c.style;
    EXPECT_EQ(CellAt(con, 4, 8, false), c.v) << c.style;
    EXPECT_EQ(CellAt(con, 3, 3, false), c.tl) << c.style;
    EXPECT_EQ(CellAt(con, 6, 8, false), c.br) << c.style;
  }
}

TEST_F(ConsoleTest, SavedCellsGoBackExactlyAndOntoAnotherRectangle) {
  CellBuffer saved;
  // Three rows of six columns give 18 cells, stored row by row from the top left corner.
  SaveRect(con, 3, 4, 5, 9, saved);
  ASSERT_EQ(saved.size(), static_cast<size_t>(CellCount(3, 4, 5, 9)));
  CellBuffer original = con.cells;
  FillRect(con, 1, 1, 25, 80, 0, ' ');
  RestoreRect(con, 3, 4, 5, 9, saved);
  for (int r = 3; r <= 5; ++r)
    for (int c = 4; c <= 9; ++c) EXPECT_EQ(con.cells[(r - 1) * 80 + c - 1], original[(r - 1) * 80 + c - 1]);
  // The target is again 3 by 6; the first saved cell must land at its top left and the last at its
  // bottom right.
  RestoreRect(con, 20, 70, 22, 75, saved);
  EXPECT_EQ(con.cells[(20 - 1) * 80 + 70 - 1], saved[0]);
  EXPECT_EQ(con.cells[(22 - 1) * 80 + 75 - 1], saved.back());
}

TEST_F(ConsoleTest, NothingIsWrittenOutsideTheDisplay) {
  const size_t size = con.cells.size();
  PrintAt(con, std::string(300, 'x'), 25, 1, 7);
  PrintAt(con, "y", 0, 5, 7);
  PrintAt(con, "y", 5, 0, 7);
  PrintAt(con, "y", 26, 1, 7);
  PrintAt(con, "y", 5, 81, 7);
  FillRect(con, -5, -5, 40, 100, 9, 'f');
  DrawBox(con, -1, -1, 30, 90, 1, 7);
  PaintRect(con, 0, 0, 99, 99, 3);
  CellBuffer buf;
  SaveRect(con, 20, 70, 30, 90, buf);
  // This has the same 11 by 21 shape as the rectangle saved above, but only rows 24 and 25 and
  // columns 79 and 80 are on the display.
  RestoreRect(con, 24, 79, 34, 99, buf);
  RestoreRect(con, 1, 1, 25, 80, CellBuffer(3));  // a buffer too small
  EXPECT_EQ(con.cells.size(), size);
  // Reading outside the display gives 0 for character and attribute alike.
  EXPECT_EQ(CellAt(con, 26, 1, false), 0);
  EXPECT_EQ(CellAt(con, 0, 0, true), 0);
}

TEST_F(ConsoleTest, ReadScreenTextKeepsTheLengthAndContinuesOnTheNextRow) {
  PrintAt(con, "abcdef", 1, 78, 7);
  std::string text(6, '?');
  // The string's length says how many cells to read: three from the end of row 1, then three from
  // row 2.
  ReadScreenText(con, 1, 78, text);
  EXPECT_EQ(text, "abcdef");
  std::string past(4, '?');
  ReadScreenText(con, 25, 79, past);
  EXPECT_EQ(past.size(), 4u);
  // Only columns 79 and 80 exist here; the two places past the last cell are filled with spaces.
  EXPECT_EQ(past.substr(2), "  ");
}

TEST_F(ConsoleTest, StuffedKeysComeOutAsKeyCodes) {
  FeedKey(con, 'z', 0);
  // The explicit length keeps the embedded zero byte. A zero joins the byte after it into one
  // extended key, returned as a negative number: '=' is 61, hence -61.
  StuffKeys(con, std::string("a\0=", 3) + "\r");
  EXPECT_EQ(PollKey(con), 'a');
  EXPECT_EQ(PollKey(con), -61);
  EXPECT_EQ(PollKey(con), 13);
  EXPECT_EQ(PollKey(con), 0);  // the waiting z was replaced
  StuffKeys(con, std::string(20, 'k'));
  int n = 0;
  while (PollKey(con) != 0) ++n;
  // The key buffer holds 15 keys and the other five are dropped.
  EXPECT_EQ(n, 15);
  StuffKeys(con, std::string("q\0", 2));
  EXPECT_EQ(PollKey(con), 'q');
  // A zero with no byte after it yields no key, and PollKey returns 0 as it does when nothing
  // waits.
  EXPECT_EQ(PollKey(con), 0);
  StuffKeys(con, std::string("\0\x10", 2));
  EXPECT_EQ(PollKeyText(con), std::string("\0\x10", 2));
}

TEST_F(ConsoleTest, WaitKeyOrClickIgnoresKeysTypedBefore) {
  FeedKey(con, 'a', 0);
  fe.Key('b');
  EXPECT_EQ(WaitKeyOrClick(con).code, 'b');
}

TEST_F(ConsoleTest, WaitKeyOrClickGivesThePressAndItsCell) {
  fe.Click(7, 9, kButtonRight);
  KeyOrClick got = WaitKeyOrClick(con);
  EXPECT_EQ(got.code, kClickRight);
  EXPECT_EQ(got.row, 7);
  EXPECT_EQ(got.col, 9);
}

TEST_F(ConsoleTest, WaitKeyOrClickIgnoresTwoButtonsAtOnceAndWaitsForRelease) {
  FeedMouse(con, 3, 3, kButtonLeft);  // held on entry: waited out, never counted
  fe.Mouse(3, 3, 0);
  // Both buttons together make no click, so the wait goes on past their release until F1.
  fe.Mouse(4, 4, kButtonLeft | kButtonRight);
  fe.Mouse(4, 4, 0);
  fe.Key(kKeyF1);
  EXPECT_EQ(WaitKeyOrClick(con).code, kKeyF1);
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(ConsoleTest, MousePointerHidesNest) {
  ASSERT_TRUE(con.mousePresent);
  EXPECT_FALSE(MouseVisible(con));
  ShowMouse(con);
  EXPECT_TRUE(MouseVisible(con));
  // Each hide needs its own show: after two hides, the first show still leaves the pointer hidden.
  HideMouse(con);
  HideMouse(con);
  ShowMouse(con);
  EXPECT_FALSE(MouseVisible(con));
  ShowMouse(con);
  EXPECT_TRUE(MouseVisible(con));
}

TEST_F(ConsoleTest, MouseWindowConfinesThePointerEvenPastTheDisplay) {
  MouseWindow(con, 5, 10, 8, 20);
  // A position outside the window is moved to its nearest cell, here the top left corner.
  FeedMouse(con, 1, 1, 0);
  EXPECT_EQ(MouseState(con).row, 5);
  EXPECT_EQ(MouseState(con).col, 10);
  MouseWindow(con, 30, 90, 40, 99);  // wholly below and right of the display
  MouseInfo m = MouseState(con);
  EXPECT_EQ(m.row, 25);
  EXPECT_EQ(m.col, 80);
}

TEST_F(ConsoleTest, WithoutAMouseTheMouseOperationsDoNothing) {
  HeadlessFrontend noMouse(25, 80, 256, false);
  Console c;
  ConsoleInit(c, &noMouse);
  ShowMouse(c);
  EXPECT_FALSE(MouseVisible(c));
  MouseInfo m = MouseState(c);
  EXPECT_EQ(m.row, 0);
  EXPECT_EQ(m.buttons, 0);
  FlushMouseClicks(c);
  EXPECT_EQ(MousePressInfo(c, 0).count, 0);
}

// With few or no colours the class is a monochrome one: 43 rows give 5 with 8 colours but 4 with
// 2. Each case needs its own Console because the first answer is kept.
TEST(MonitorType, ClassFromTheTerminalOnceAndForAll) {
  struct Case {
    int rows, colours, type;
  } cases[] = {{50, 256, 7}, {60, 16, 7}, {43, 8, 5}, {25, 256, 3},
               {50, 0, 6},   {43, 2, 4},  {24, 0, 1}};
  for (const Case& c : cases) {
    HeadlessFrontend fe(c.rows, 80, c.colours);
    Console con;
    ConsoleInit(con, &fe);
    EXPECT_EQ(MonitorType(con), c.type) << c.rows << " rows, " << c.colours << " colours";
    // At 25 rows and 256 colours a new console would give 3, but the first case must still say 7.
    fe.termRows = 25;
    EXPECT_EQ(MonitorType(con), c.type);
  }
}

TEST_F(ConsoleTest, CursorSaveRestoreAndTextRows) {
  SetCursor(con, 4, 9);
  SetCursorShape(con, 3, 7);
  CursorState saved = SaveCursor(con);
  // Out-of-range positions are clamped to the display, here to row 25 and column 1.
  SetCursor(con, 99, -4);
  EXPECT_EQ(CursorRow(con), 25);
  EXPECT_EQ(CursorCol(con), 1);
  SetCursorShape(con, 6, 7);
  RestoreCursor(con, saved);
  EXPECT_EQ(CursorRow(con), 4);
  EXPECT_EQ(CursorCol(con), 9);
  EXPECT_EQ(con.cursor.startLine, 3);
  SetTextRows(con, 50);
  VideoState v = GetVideoState(con);
  EXPECT_EQ(v.rows, 50);
  EXPECT_EQ(v.cols, 80);
  // 50 rows of 80 cells, at two bytes a cell.
  EXPECT_EQ(v.pageBytes, 8000);
  EXPECT_EQ(con.cells.size(), 4000u);
  SetTextRows(con, 37);  // not a text mode: 25
  EXPECT_EQ(con.rows, 25);
}

}  // namespace
