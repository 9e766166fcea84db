/*
 * Checks that windows and message boxes leave the display as they found it. OpenWindow saves the
 * cells it is about to cover on a stack and draws over them, and CloseWindow puts back those of
 * the newest window, so windows have to be closed in reverse order. A message box has already gone
 * when its call returns, so a recording front end keeps the frames shown meanwhile, and the key or
 * click that ends the box is queued before the call.
 */
#include "editor/window_stack.h"

#include <gtest/gtest.h>

#include "common/headless_frontend.h"
#include "tests/recording_frontend.h"

namespace {

// Every cell different in character and attribute, so that any cell put back
// wrongly shows.
void FillPattern(Console& con) {
  // Characters run from 33 to 122 and attributes from 1 to 127, so the pattern holds neither a
  // blank nor a frame code that could pass for part of a window. Row 1, column 1 gets ')' (33 + 8)
  // with attribute 5.
  for (int r = 1; r <= con.rows; ++r)
    for (int c = 1; c <= con.cols; ++c)
      PutCell(con, r, c, static_cast<uint8_t>('!' + (r * 7 + c) % 90),
              static_cast<uint8_t>((r * 3 + c) % 127 + 1));
}

struct WindowTest : ::testing::Test {
  HeadlessFrontend fe;
  Console con;
  WindowStack stack;
  void SetUp() override {
    ConsoleInit(con, &fe);
    FillPattern(con);
  }
};

TEST_F(WindowTest, OpenDrawsFrameFillAndShadowAndCloseRestoresAll) {
  const CellBuffer before = con.cells;
  ASSERT_TRUE(OpenWindow(con, stack, 5, 10, 8, 30, 79, 112));
  EXPECT_EQ(stack.depth, 1);
  EXPECT_EQ(CellAt(con, 5, 10, false), 201);
  EXPECT_EQ(CellAt(con, 8, 30, false), 188);
  EXPECT_EQ(CellAt(con, 5, 20, false), 205);
  EXPECT_EQ(CellAt(con, 5, 20, true), 79);
  EXPECT_EQ(CellAt(con, 6, 15, false), ' ');
  EXPECT_EQ(CellAt(con, 6, 15, true), 112);
  // The shadow keeps the characters and turns them dark grey: the row below
  // from left+2 to right+2, the two columns right from top+1 to bottom.
  auto charBefore = [&](int r, int c) { return CellChar(before[(r - 1) * 80 + c - 1]); };
  for (int c = 12; c <= 32; ++c) {
    EXPECT_EQ(CellAt(con, 9, c, true), 8) << c;
    EXPECT_EQ(CellAt(con, 9, c, false), charBefore(9, c)) << c;
  }
  for (int r = 6; r <= 8; ++r)
    for (int c = 31; c <= 32; ++c) EXPECT_EQ(CellAt(con, r, c, true), 8) << r << "," << c;
  EXPECT_NE(CellAt(con, 9, 11, true), 8);
  EXPECT_NE(CellAt(con, 5, 31, true), 8);
  CloseWindow(con, stack);
  EXPECT_EQ(stack.depth, 0);
  EXPECT_EQ(con.cells, before);
}

TEST_F(WindowTest, NestedWindowsClosedInReverseOrderLeaveTheScreenAsBefore) {
  const CellBuffer before = con.cells;
  OpenWindow(con, stack, 3, 5, 12, 60, 112, 112);
  const CellBuffer afterFirst = con.cells;
  // Overlaps the first window in rows 8 to 12, columns 40 to 60, so closing it has to bring back
  // window cells, not only the pattern.
  OpenWindow(con, stack, 8, 40, 20, 76, 0, 79);
  CloseWindow(con, stack);
  EXPECT_EQ(con.cells, afterFirst);
  CloseWindow(con, stack);
  EXPECT_EQ(con.cells, before);
}

// The shadow needs one row below the window and two columns to its right. The second and third
// case each miss one limit by one.
TEST(WindowShadow, OnlyWindowsAboveRow23AndLeftOfColumn78HaveOne) {
  struct Case {
    int bottom, right;
    bool shadow;
  } cases[] = {{22, 77, true}, {23, 77, false}, {22, 78, false}, {25, 80, false}, {10, 40, true}};
  for (const Case& c : cases) EXPECT_EQ(WindowHasShadow(c.bottom, c.right), c.shadow);
}

TEST_F(WindowTest, ShadowOfTheLargestShadowedWindowReachesRow23Column79) {
  const CellBuffer before = con.cells;
  OpenWindow(con, stack, 20, 60, 22, 77, 0, 112);
  // Slots count from 1, and the stored corner takes in the shadow: 22 + 1 and 77 + 2.
  EXPECT_EQ(stack.windows[1].bottom, 23);
  EXPECT_EQ(stack.windows[1].right, 79);
  EXPECT_EQ(CellAt(con, 23, 79, true), 8);
  EXPECT_NE(CellAt(con, 23, 80, true), 8);
  CloseWindow(con, stack);
  EXPECT_EQ(con.cells, before);
}

TEST_F(WindowTest, UnshadowedWindowSavesOnlyItsRectangle) {
  OpenWindow(con, stack, 20, 60, 23, 70, 0, 112);
  EXPECT_EQ(stack.windows[1].bottom, 23);
  EXPECT_EQ(stack.windows[1].right, 70);
  // Row 23 is too low for a shadow, so the 4 rows by 11 columns of the window itself are all that
  // is saved.
  EXPECT_EQ(stack.windows[1].cells.size(), static_cast<size_t>(CellCount(20, 60, 23, 70)));
  EXPECT_NE(CellAt(con, 24, 65, true), 8);
  CloseWindow(con, stack);
}

TEST_F(WindowTest, AnEleventhWindowIsRefusedAndItsCloseKeepsTheNesting) {
  const CellBuffer before = con.cells;
  for (int i = 0; i < kMaxWindows; ++i) ASSERT_TRUE(OpenWindow(con, stack, 1 + i, 1, 2 + i, 5, 0, 112));
  const CellBuffer full = con.cells;
  EXPECT_FALSE(OpenWindow(con, stack, 1, 1, 25, 80, 79, 79));
  EXPECT_EQ(con.cells, full);
  // A refused open still has to be paired with a close. That close takes no window off the stack,
  // so callers can close without looking at the result of the open.
  CloseWindow(con, stack);  // the refused one
  EXPECT_EQ(stack.depth, kMaxWindows);
  EXPECT_EQ(con.cells, full);
  for (int i = 0; i < kMaxWindows; ++i) CloseWindow(con, stack);
  EXPECT_EQ(con.cells, before);
  CloseWindow(con, stack);  // one too many does nothing
  EXPECT_EQ(stack.depth, 0);
  EXPECT_EQ(con.cells, before);
}

TEST_F(WindowTest, WindowsNeverWriteOutsideTheDisplay) {
  const CellBuffer before = con.cells;
  OpenWindow(con, stack, -3, 70, 30, 95, 79, 79);
  EXPECT_EQ(con.cells.size(), before.size());
  CloseWindow(con, stack);
  EXPECT_EQ(con.cells, before);
}

TEST(MessageBox, CentresTheTextAndRestoresTheScreenAndCursor) {
  RecordingFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  FillPattern(con);
  const CellBuffer before = con.cells;
  WindowStack stack;
  fe.Key('x');
  SetCursorShape(con, 6, 7);
  MessageBox(con, stack, "File not found");  // 14 characters: c = 34
  const Console seen = fe.Shown();
  EXPECT_EQ(DisplayText(seen, 12, 34, 14), "File not found");
  EXPECT_EQ(CellAt(seen, 12, 34, true), 79);
  EXPECT_EQ(CellAt(seen, 10, 32, false), 201);  // c - 2
  EXPECT_EQ(CellAt(seen, 15, 49, false), 188);  // c + L + 1
  EXPECT_EQ(DisplayText(seen, 14, 34, 13), "Press any key");
  EXPECT_EQ(CellAt(seen, 14, 34, true), 71);
  EXPECT_EQ(con.cells, before);
  EXPECT_TRUE(con.cursor.visible);
  EXPECT_EQ(stack.depth, 0);
  EXPECT_TRUE(fe.ScriptDone());
}

TEST(MessageBox, HidesTheCursorWhileShownAndEndsOnAClick) {
  RecordingFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  WindowStack stack;
  fe.Click(3, 3, kButtonRight);
  MessageBox(con, stack, "Disk full");
  EXPECT_TRUE(fe.CursorHiddenAtSomeFrame());
  EXPECT_TRUE(con.cursor.visible);
  EXPECT_TRUE(fe.ScriptDone());
}

TEST(MessageBox, ShortTextPutsPressAnyKeyOverTheFrame) {
  RecordingFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  WindowStack stack;
  fe.Key(13);
  MessageBox(con, stack, "Error");  // L 5: c 38, box columns 36..44
  const Console seen = fe.Shown();
  // The prompt has 13 characters and starts at column 34 here too, so it runs to column 46, past
  // both sides of the frame.
  EXPECT_EQ(DisplayText(seen, 14, 34, 13), "Press any key");
  EXPECT_EQ(CellAt(seen, 14, 44, true), 71);
}

TEST(MessageBox, OverlongTextIsCutToStayOnTheDisplay) {
  RecordingFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  WindowStack stack;
  fe.Key(13);
  MessageBox(con, stack, std::string(100, 'x'));
  const Console seen = fe.Shown();
  // 76 characters are left: the text starts at column 3 and the box spans 3 - 2 = 1 to 3 + 76 + 1
  // = 80.
  EXPECT_EQ(CellAt(seen, 10, 1, false), 201);
  EXPECT_EQ(CellAt(seen, 15, 80, false), 188);
  EXPECT_EQ(DisplayText(seen, 12, 3, 76), std::string(76, 'x'));
}

}  // namespace
