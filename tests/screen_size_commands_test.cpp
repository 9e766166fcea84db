#include "editor/screen_size_commands.h"

#include <gtest/gtest.h>

#include "editor/undo.h"
#include "tests/editor_fixture.h"

namespace {

struct SizeFixture : EditorFixture {
  void SetUp() override {
    EditorFixture::SetUp();
    ed.screenCount = 2;
    ed.screens[1].size = SizeWord(25, 80);
    ed.screens[2].size = SizeWord(25, 80);
    FillWithPattern(con);
  }

  void At(int row, int col) {
    ed.cursorRow = row;
    ed.cursorCol = col;
    SetCursor(con, row, col);
  }

  // Stretches a 3 x 3 start block to the given corner with the arrows.
  void MarkTo(int fromRow, int fromCol, int bottom, int right) {
    for (int r = fromRow + 2; r < bottom; ++r) fe.Key(kKeyDown);
    for (int c = fromCol + 2; c < right; ++c) fe.Key(kKeyRight);
    fe.Key(kKeyEnter);
  }
};

TEST_F(SizeFixture, BlockBecomesACentredImageWithItsLinks) {
  // A link with markers at row 6, columns 12 and 20, and links that do not
  // lie wholly in the block.
  ed.links = {
      {6, 13, 19, 2},   // inside
      {6, 9, 14, 2},    // opening marker left of the block
      {14, 45, 50, 2},  // closing marker right of the block
      {15, 20, 25, 2},  // below the block
      {14, 12, 49, 2},  // markers on the block's edges: inside
  };
  CellBuffer before = con.cells;
  At(5, 11);
  MarkTo(5, 11, 14, 50);
  MarkSize(ed);

  EXPECT_EQ(ed.screens[1].Height(), 10);
  EXPECT_EQ(ed.screens[1].Width(), 40);
  Rect image = ImageRect(ed, 1);
  EXPECT_EQ(image.top, 8);
  EXPECT_EQ(image.left, 21);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 40; ++c)
      ASSERT_EQ(CellAt(con, 8 + r, 21 + c, false) | CellAt(con, 8 + r, 21 + c, true) << 8,
                before[static_cast<size_t>(4 + r) * 80 + 10 + c])
          << r << "," << c;
  // Everything around the image is blank in attribute 7.
  for (int r : {1, 7, 18, 25})
    EXPECT_EQ(DisplayRowText(con, r), std::string(80, ' '));
  EXPECT_EQ(DisplayText(con, 10, 1, 20), std::string(20, ' '));
  EXPECT_EQ(CellAt(con, 10, 61, true), 7);

  ASSERT_EQ(ed.links.size(), 2u);
  EXPECT_EQ(ed.links[0].row, 2);
  EXPECT_EQ(ed.links[0].startCol, 3);
  EXPECT_EQ(ed.links[0].endCol, 9);
  EXPECT_EQ(ed.links[1].row, 10);
  EXPECT_EQ(ed.links[1].startCol, 2);
  EXPECT_EQ(ed.links[1].endCol, 39);
  // The carried links survive storing: their markers are inside the image.
  std::vector<LinkEntry> stored = ed.links;
  PruneAndSortLinks(stored, 10, 40);
  EXPECT_EQ(stored.size(), 2u);
  EXPECT_TRUE(ed.changed);
}

TEST_F(SizeFixture, ResizingAPartialScreenCarriesLinksFromItsOldPlace) {
  ed.screens[1].size = SizeWord(10, 40);  // rows 8..17, columns 21..60
  ed.links = {{1, 2, 5, 2}};              // markers at row 8, columns 21 and 26
  At(8, 21);
  MarkTo(8, 21, 12, 40);
  MarkSize(ed);
  EXPECT_EQ(ed.screens[1].size, SizeWord(5, 20));
  Rect image = ImageRect(ed, 1);
  EXPECT_EQ(image.top, 11);
  EXPECT_EQ(image.left, 31);
  ASSERT_EQ(ed.links.size(), 1u);
  EXPECT_EQ(ed.links[0].row, 1);
  EXPECT_EQ(ed.links[0].startCol, 2);
  EXPECT_EQ(ed.links[0].endCol, 5);
}

TEST_F(SizeFixture, UndoBringsBackTheFormerSizeAndPlace) {
  ed.links = {{6, 13, 19, 2}, {20, 3, 4, 2}};
  CellBuffer before = con.cells;
  At(5, 11);
  MarkTo(5, 11, 14, 50);
  MarkSize(ed);
  ASSERT_EQ(ed.screens[1].size, SizeWord(10, 40));
  int request = kUndoBack;
  UndoStep(ed, request, 1);
  EXPECT_EQ(ed.screens[1].size, SizeWord(25, 80));
  EXPECT_EQ(con.cells, before);
  EXPECT_EQ(ed.links.size(), 2u);
  EXPECT_FALSE(ed.changed);
}

TEST_F(SizeFixture, RefusedOnTheLastTwoRowsAndCancelledByEsc) {
  CellBuffer before = con.cells;
  for (int row : {24, 25}) {
    fe.frames.clear();
    At(row, 5);
    fe.Key(' ');
    MarkSize(ed);
    EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Cannot start partial screen here")) << row;
  }
  At(23, 5);
  fe.Key(kKeyEsc);
  MarkSize(ed);
  EXPECT_EQ(con.cells, before);
  EXPECT_EQ(ed.screens[1].size, SizeWord(25, 80));
  EXPECT_FALSE(ed.changed);
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(SizeFixture, SmallestBlockIsThreeByThree) {
  At(23, 78);
  fe.Key(kKeyUp);
  fe.Key(kKeyLeft);
  fe.Key(kKeyEnter);
  MarkSize(ed);
  EXPECT_EQ(ed.screens[1].size, SizeWord(3, 3));
}

TEST_F(SizeFixture, OnTheLastTwoColumnsTheBlockStartsFurtherLeft) {
  for (int col : {79, 80}) {
    SetUp();
    CellBuffer before = con.cells;
    At(5, col);
    fe.Key(kKeyEnter);
    MarkSize(ed);
    ASSERT_EQ(ed.screens[1].size, SizeWord(3, 3)) << col;
    // The kept cells are those of columns 78 to 80.
    Rect image = ImageRect(ed, 1);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(CellAt(con, image.top + r, image.left + c, false),
                  before[static_cast<size_t>(4 + r) * 80 + 77 + c] & 0xFF)
            << col << ": " << r << "," << c;
  }
}

TEST_F(SizeFixture, DisplaySizeShowsTheImageAndChangesNothing) {
  ed.screens[1].size = SizeWord(10, 40);
  CellBuffer before = con.cells;
  At(3, 3);
  fe.Key(kKeyF1);
  fe.Key(kKeyEsc);  // closes the help's message: no own help file here
  fe.Key(kKeyRight);
  DisplaySize(ed);
  EXPECT_TRUE(fe.ScriptDone());
  EXPECT_EQ(con.cells, before);
  EXPECT_EQ(ed.screens[1].size, SizeWord(10, 40));
  EXPECT_EQ(CursorRow(con), 3);
  EXPECT_EQ(CursorCol(con), 3);
  ASSERT_FALSE(fe.frames.empty());
  EXPECT_EQ(FrameText(fe.frames[0], 18, 61, 6), "-Size-");
  EXPECT_EQ(FrameChar(fe.frames[0], 8, 21), 223);  // phase 0 dash at the top-left
}

}  // namespace
