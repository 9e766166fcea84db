#include "editor/list_picker.h"

#include <gtest/gtest.h>

#include "common/headless_frontend.h"

namespace {

struct PickerFixture : ::testing::Test {
  HeadlessFrontend fe;
  Console con;
  ListLayout layout;
  std::vector<std::string> entries;

  void SetUp() override {
    ConsoleInit(con, &fe);
    layout.row = 6;
    layout.col = 4;
    layout.rowsPerColumn = 15;
    layout.columns = 3;
    layout.gap = 1;
    layout.width = 24;
  }
  void MakeEntries(int n) {
    entries.clear();
    for (int i = 1; i <= n; ++i) entries.push_back("entry " + std::to_string(i));
  }
  int Run(int& selected, int& top) {
    int r = 0, c = 0;
    return ListPicker(con, entries, selected, top, layout, r, c);
  }
};

TEST_F(PickerFixture, ArrowKeysMoveAndScrollByGridColumns) {
  MakeEntries(50);
  struct Case {
    int selected, top;
    std::vector<int> keys;
    int wantSelected, wantTop;
  } cases[] = {
      {45, 1, {kKeyDown}, 46, 16},   // leaving the view scrolls one column
      {40, 1, {kKeyRight}, 50, 16},  // Right stops at the last entry
      {7, 1, {kKeyLeft}, 1, 1},      // from the first column: entry 1
      {20, 16, {kKeyLeft}, 5, 1},    // back one column, scrolling back
      {1, 1, {kKeyUp}, 1, 1},        // not before the first
      {50, 16, {kKeyDown}, 50, 16},  // not past the last
      {16, 16, {kKeyUp}, 15, 1},
  };
  for (const Case& c : cases) {
    int selected = c.selected, top = c.top;
    for (int k : c.keys) fe.Key(k);
    fe.Key('x');
    EXPECT_EQ(Run(selected, top), 'x');
    EXPECT_EQ(selected, c.wantSelected) << c.selected;
    EXPECT_EQ(top, c.wantTop) << c.selected;
  }
}

TEST_F(PickerFixture, DrawsHighlightAndBlanksPastTheEnd) {
  MakeEntries(50);
  int selected = 46, top = 16;
  fe.Key(kKeyEsc);
  EXPECT_EQ(Run(selected, top), kKeyEsc);
  EXPECT_EQ(DisplayText(con, 6, 4, 24), "entry 16                ");
  EXPECT_EQ(DisplayText(con, 6, 54, 8), "entry 46");
  EXPECT_EQ(CellAt(con, 6, 54, true), 15);
  EXPECT_EQ(CellAt(con, 6, 4, true), 112);
  EXPECT_EQ(DisplayText(con, 11, 54, 24), std::string(24, ' '));  // past entry 50
}

TEST_F(PickerFixture, ClicksSelectAndDoubleClicksByTicks) {
  MakeEntries(10);
  int selected = 1, top = 1;
  // A first click more than 8 ticks after the call selects; a second one
  // within 8 ticks accepts the entry under it.
  fe.Ticks(20);
  fe.Click(8, 5);
  fe.Ticks(7);
  fe.Click(9, 5);
  EXPECT_EQ(Run(selected, top), kListDoubleClick);
  EXPECT_EQ(selected, 4);

  selected = 1;
  fe.Ticks(20);
  fe.Click(8, 5);
  fe.Ticks(8);  // too slow: just a second single click
  fe.Click(9, 5);
  fe.Key(kKeyEnter);
  EXPECT_EQ(Run(selected, top), kKeyEnter);
  EXPECT_EQ(selected, 4);

  // A click on a blank grid cell past the entries selects the last one.
  selected = 1;
  fe.Ticks(20);
  fe.Click(19, 5);
  fe.Key(kKeyEnter);
  EXPECT_EQ(Run(selected, top), kKeyEnter);
  EXPECT_EQ(selected, 10);
}

TEST_F(PickerFixture, ClicksOutsideTheEntriesAreReturnedWithTheirCell) {
  MakeEntries(10);
  struct Case {
    int row, col, button, want;
  } cases[] = {
      {5, 10, kButtonLeft, kClickLeft},    // above the grid
      {6, 28, kButtonLeft, kClickLeft},    // in the gap
      {6, 78, kButtonLeft, kClickLeft},    // past the last column
      {8, 5, kButtonRight, kClickRight},   // right click, even on an entry
      {8, 5, kButtonMiddle, kClickMiddle},
  };
  for (const Case& c : cases) {
    int selected = 1, top = 1, r = 0, col = 0;
    fe.Click(c.row, c.col, c.button);
    EXPECT_EQ(ListPicker(con, entries, selected, top, layout, r, col), c.want);
    EXPECT_EQ(r, c.row);
    EXPECT_EQ(col, c.col);
    EXPECT_EQ(selected, 1);
    FlushMouseClicks(con);
  }
}

}  // namespace
