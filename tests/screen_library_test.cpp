/*
 * Checks where screens are placed on the display, how links are found, pruned and ordered, and how
 * the table of screens is reset and extended. The LibraryTest cases set fields of the fixture's
 * editor directly, call the library and compare the result, while the plain TEST cases work on
 * local values without an editor. Screen numbers, rows and columns count from 1. A link's columns
 * cover its text, and its markers take one more column on each side, so many expected columns lie
 * one off the text.
 */
#include "editor/screen_library.h"

#include <gtest/gtest.h>

#include "common/headless_frontend.h"
#include "tests/editor_fixture.h"

namespace {

struct LibraryTest : EditorFixture {
  void SetSize(int screen, int h, int w) {
    ed.screens[static_cast<size_t>(screen)].size = SizeWord(h, w);
  }
};

TEST_F(LibraryTest, ImagesSitCentredNearerTheTopLeftOnOddDifferences) {
  struct Case {
    int rows, width, h, w;
    Rect want;
  } cases[] = {
      {25, 80, 10, 40, {8, 21, 17, 60}},
      {25, 80, 24, 79, {1, 1, 24, 79}},
      {25, 80, 25, 80, {1, 1, 25, 80}},
      {50, 80, 25, 80, {13, 1, 37, 80}},
      {25, 40, 3, 3, {12, 19, 14, 21}},
  };
  // The margin is half the difference, rounded down: 25 - 10 = 15 leaves 7 rows above, so the
  // image runs from row 8 to 8 + 10 - 1 = 17.
  for (const Case& c : cases) {
    SetTextRows(con, c.rows);
    ed.width = c.width;
    SetSize(1, c.h, c.w);
    Rect r = ImageRect(ed, 1);
    EXPECT_EQ(r.top, c.want.top) << c.h << "x" << c.w;
    EXPECT_EQ(r.left, c.want.left) << c.h << "x" << c.w;
    EXPECT_EQ(r.bottom, c.want.bottom) << c.h << "x" << c.w;
    EXPECT_EQ(r.right, c.want.right) << c.h << "x" << c.w;
  }
}

TEST_F(LibraryTest, LinkSpanRunsFromMarkerToMarker) {
  SetSize(1, 10, 40);
  Span s = LinkSpan(ed, LinkEntry{1, 2, 6, 2}, 1);
  EXPECT_EQ(s.row, 8);
  EXPECT_EQ(s.left, 21);   // the opening marker at display (8, 21)
  EXPECT_EQ(s.right, 27);  // endCol + 1 of the image
}

TEST_F(LibraryTest, LinkAtCursorGivesTheFirstInTableOrder) {
  SetSize(1, 25, 80);
  EXPECT_EQ(LinkAtCursor(ed, 1), 0);
  ed.links = {{3, 10, 20, 2}, {3, 15, 16, 3}, {4, 10, 20, 4}};
  struct Case {
    int row, col, link;
  } cases[] = {{3, 9, 1}, {3, 21, 1}, {3, 16, 1}, {3, 8, 0}, {3, 22, 0}, {4, 9, 3}, {5, 12, 0}};
  // Results are one-based positions in ed.links, with 0 for no link. Column 16 lies in both links
  // of row 3 and the first wins; columns 9 and 21 are that link's markers and still hit.
  for (const Case& c : cases) {
    ed.cursorRow = c.row;
    ed.cursorCol = c.col;
    EXPECT_EQ(LinkAtCursor(ed, 1), c.link) << c.row << "," << c.col;
  }
}

TEST(SpanIntersectsRect, MarkersCount) {
  Span s{5, 10, 20};
  struct Case {
    int r1, c1, r2, c2;
    bool hit;
  } cases[] = {{5, 20, 5, 30, true},  {5, 21, 6, 30, false}, {1, 1, 5, 10, true},
               {1, 1, 5, 9, false},   {6, 1, 9, 80, false},  {4, 12, 4, 14, false},
               {1, 12, 25, 14, true}};
  // Both ends of the span are inclusive. The last rectangle lies strictly between the markers and
  // still hits, because it shares cells of row 5.
  for (const Case& c : cases)
    EXPECT_EQ(SpanIntersectsRect(s, c.r1, c.c1, c.r2, c.c2), c.hit)
        << c.r1 << "," << c.c1 << "," << c.r2 << "," << c.c2;
}

TEST(PruneAndSortLinks, DropsLinksWhoseMarkersLeaveTheImage) {
  std::vector<LinkEntry> links = {
      {1, 1, 5, 2},    // text from column 1: no room for the opening marker
      {2, 2, 39, 2},   // closing marker on the last column (40): fits
      {2, 3, 40, 2},   // text to the last column
      {0, 5, 6, 2},    {11, 5, 6, 2},  // rows outside the image
      {10, 2, 3, 2},
  };
  // With a 10 x 40 image, rows 1 to 10, starts from 2 and ends up to 39 survive, which leaves a
  // column for each marker.
  PruneAndSortLinks(links, 10, 40);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].row, 2);
  EXPECT_EQ(links[1].row, 10);
}

TEST(PruneAndSortLinks, SortsByRowThenStartColumn) {
  std::vector<LinkEntry> links = {{2, 5, 6, 1}, {1, 30, 31, 2}, {1, 4, 5, 3}, {2, 2, 3, 4}};
  PruneAndSortLinks(links, 25, 80);
  std::vector<int> targets;
  // The targets act as labels that show where each entry ended up.
  for (const LinkEntry& l : links) targets.push_back(l.target);
  EXPECT_EQ(targets, (std::vector<int>{3, 2, 4, 1}));
}

TEST_F(LibraryTest, StoredBytesOfABlankScreenWithAndWithoutALink) {
  ClearEditArea(ed);
  EXPECT_EQ(PackImage(con, 1, 1, 25, 80).size(), 6u);
  std::vector<LinkEntry> none;
  PruneAndSortLinks(none, 25, 80);
  EXPECT_TRUE(BuildLinkBlock(none).empty());
  std::vector<LinkEntry> one = {{1, 2, 5, 2}};
  PruneAndSortLinks(one, 25, 80);
  EXPECT_EQ(BuildLinkBlock(one).size(), 5u);
}

TEST_F(LibraryTest, ResetLibraryBlanksEveryEntryButKeepsTheLinks) {
  ed.screens[7].imageLength = 9;
  ed.screens[7].dataOffset = 9;
  ed.screens[255].size = 9;
  SetTitle(ed.screens[7], "Seven");
  ed.links = {{1, 2, 3, 4}};
  ResetLibrary(ed);
  for (const ScreenEntry& e : ed.screens) {
    EXPECT_EQ(e.imageLength, 0);
    EXPECT_EQ(e.dataOffset, 0u);
    EXPECT_EQ(e.size, 0);
    EXPECT_EQ(TitleText(e), std::string(20, ' '));
  }
  EXPECT_EQ(ed.links.size(), 1u);
  EXPECT_EQ(ed.screenCount, 0);
}

TEST_F(LibraryTest, AddScreenSizesTheNewScreenAndMakesItCurrent) {
  SetTextRows(con, 43);
  ed.width = 40;
  ed.screenCount = 3;
  ed.links = {{1, 2, 3, 4}};
  AddScreen(ed);
  EXPECT_EQ(ed.screenCount, 4);
  EXPECT_EQ(ed.current, 4);
  // The height sits in the high byte: 43 * 256 + 40 = 11048.
  EXPECT_EQ(ed.screens[4].size, 43 * 256 + 40);
  EXPECT_EQ(ed.screens[4].linkBytes, 0);
  EXPECT_TRUE(ed.links.empty());
}

TEST_F(LibraryTest, AddScreenNeverGoesPastTheTable) {
  ed.screenCount = kMaxScreens;
  // A value away from the limit, so that a wrongly moved current screen would show.
  ed.current = 5;
  AddScreen(ed);
  EXPECT_EQ(ed.screenCount, kMaxScreens);
  EXPECT_EQ(ed.current, 5);
}

TEST_F(LibraryTest, ClearEditAreaShadesTheHalfOutsideWidth40) {
  // Fills the display with a visible character so that a cell the clearing misses is noticed.
  FillRect(con, 1, 1, 25, 80, 30, 'z');
  ed.width = 40;
  ClearEditArea(ed);
  EXPECT_EQ(CellAt(con, 25, 40, false), ' ');
  EXPECT_EQ(CellAt(con, 25, 40, true), 7);
  EXPECT_EQ(CellAt(con, 1, 41, false), 177);
  EXPECT_EQ(CellAt(con, 25, 80, true), 8);
  ed.width = 80;
  ClearEditArea(ed);
  EXPECT_EQ(DisplayRowText(con, 13), std::string(80, ' '));
  EXPECT_EQ(CellAt(con, 13, 80, true), 7);
}

}  // namespace
