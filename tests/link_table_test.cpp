/*
 * Checks how link records follow edits to the screen: taken out with a block, removed, shifted,
 * inserted and put back. A record holds a row, the first and last column of its text and a target;
 * its markers stand one cell outside the text on either side. Records count from 1 inside their
 * image, while the rects, rows and columns passed alongside are display coordinates, so the
 * image's top left corner converts between the two. Tests with a case table run their function on
 * a small list and compare the outcome as text.
 */
#include "editor/link_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Images on a 25 x 80 display: full, a 40-column editing width, a centred
// 10 x 40 partial screen, and a 24 x 79 one that sits at the top left.
constexpr Rect kFull{1, 1, 25, 80};
constexpr Rect kHalf{1, 1, 25, 40};
// Display position is image position plus 7 rows and 20 columns, so image row 1, column 2 lies at
// display row 8, column 22. Images starting at 1,1 cannot show a forgotten offset; this one does.
constexpr Rect kPartial{8, 21, 17, 60};
constexpr Rect kOdd{1, 1, 24, 79};
// An area bounds where a moved link may end up, whereas an image only gives the origin of its
// coordinates. The two differ for a partial image, whose links move within the whole display.
constexpr Rect kArea80{1, 1, 25, 80};
constexpr Rect kArea40{1, 1, 25, 40};

using Links = std::vector<LinkEntry>;

// All four fields and the order of the links go into the string, so one comparison catches a wrong
// field, a lost link or a changed order.
std::string Show(const Links& links) {
  std::string s;
  for (const LinkEntry& l : links)
    s += "{" + std::to_string(l.row) + "," + std::to_string(l.startCol) + "," +
         std::to_string(l.endCol) + "," + std::to_string(l.target) + "}";
  return s;
}

// The markers belong to the span: text in columns 2..4 needs columns 1..5, so a rect starting at
// column 2 yields nothing. A link that fits is renumbered from the rect's corner. On the partial
// image {3,10,12} is display row 10, columns 30..32, which a rect starting at row 9, column 25
// sees as row 2, columns 6..8.
TEST(LinkTable, LinksInRectTakesWholeSpansInRectCoordinates) {
  const struct {
    const char* what;
    Rect image;
    LinkEntry link;
    Rect rect;
    Links inside;
  } kCases[] = {
      {"markers on the rect's edges", kFull, {1, 2, 4, 2}, {1, 1, 3, 5}, {{1, 2, 4, 2}}},
      {"opening marker in column 1 outside", kFull, {1, 2, 4, 2}, {1, 2, 3, 5}, {}},
      {"closing marker in column C outside", kFull, {25, 77, 79, 2}, {20, 70, 25, 79}, {}},
      {"up to column C", kFull, {25, 77, 79, 2}, {20, 70, 25, 80}, {{6, 8, 10, 2}}},
      {"row below the rect", kFull, {4, 2, 4, 2}, {1, 1, 3, 80}, {}},
      {"partial image offsets", kPartial, {1, 2, 2, 3}, {8, 21, 10, 30}, {{1, 2, 2, 3}}},
      {"partial image, marker cut", kPartial, {1, 2, 2, 3}, {8, 22, 10, 30}, {}},
      {"partial image inside a block", kPartial, {3, 10, 12, 3}, {9, 25, 12, 40},
       {{2, 6, 8, 3}}},
      {"40 columns to the edge", kHalf, {3, 38, 39, 2}, kArea40, {{3, 38, 39, 2}}},
      {"odd size at the top left", kOdd, {24, 2, 78, 2}, {1, 1, 24, 79}, {{24, 2, 78, 2}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Show(LinksInRect({c.link}, c.image, c.rect)), Show(c.inside));
  }
}

TEST(LinkTable, RemovingByRectAndByFrame) {
  // Block rows 5..15, columns 10..40 of a full screen.
  const Rect block{5, 10, 15, 40};
  const struct {
    const char* what;
    Rect image;
    LinkEntry link;
    // The frame is just the block's border cells, so a link wholly inside meets the rect but not
    // the frame. Markers count here too: text 6..9 has its closing marker on column 10 and is hit,
    // text 6..8 ends at column 9 and is not.
    bool meetsRect, meetsFrame;
  } kCases[] = {
      {"wholly inside", kFull, {10, 13, 20, 2}, true, false},
      {"closing marker on the left column", kFull, {10, 6, 9, 2}, true, true},
      {"right of the left column by one", kFull, {10, 6, 8, 2}, false, false},
      {"opening marker on the right column", kFull, {10, 41, 45, 2}, true, true},
      {"opening marker past the right column", kFull, {10, 42, 45, 2}, false, false},
      {"on the top row", kFull, {5, 20, 25, 2}, true, true},
      {"on the bottom row", kFull, {15, 20, 25, 2}, true, true},
      {"above the block", kFull, {4, 20, 25, 2}, false, false},
      {"through the whole row", kFull, {10, 2, 79, 2}, true, true},
      // The partial image's row 8 is display row 15, column 2 display 22.
      {"partial image, bottom row", kPartial, {8, 2, 4, 2}, true, true},
      {"partial image, inside", kPartial, {7, 2, 4, 2}, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The outer two links must survive every case. On the partial image the first one falls on
    // display row 8, within the block's rows, and is spared only by its columns, 69..73 with
    // markers.
    Links links{{1, 50, 52, 3}, c.link, {25, 2, 3, 3}};
    Links byRect = links;
    RemoveLinksMeetingRect(byRect, c.image, block);
    Links byFrame = links;
    RemoveLinksMeetingFrame(byFrame, c.image, block);
    const Links kept = {links[0], links[2]};
    EXPECT_EQ(Show(byRect), Show(c.meetsRect ? kept : links));
    EXPECT_EQ(Show(byFrame), Show(c.meetsFrame ? kept : links));
  }
}

TEST(LinkTable, MovingRows) {
  const struct {
    const char* what;
    Rect image, area;
    // Links on display rows first..last shift by offset and the others stay. The area decides what
    // is dropped: display row 8 moved by 18 gives 26, below the last row 25, so that link goes.
    int first, last, offset;
    LinkEntry link;
    Links after;
  } kCases[] = {
      {"a row inserted above", kFull, kArea80, 10, 25, 1, {10, 5, 8, 2}, {{11, 5, 8, 2}}},
      {"a row inserted below", kFull, kArea80, 11, 25, 1, {10, 5, 8, 2}, {{10, 5, 8, 2}}},
      {"pushed below row R", kFull, kArea80, 10, 25, 1, {25, 5, 8, 2}, {}},
      {"a row deleted above", kFull, kArea80, 11, 25, -1, {25, 5, 8, 2}, {{24, 5, 8, 2}}},
      {"pushed above row 1", kFull, kArea80, 1, 25, -1, {1, 5, 8, 2}, {}},
      {"partial image: display row 8 is row 1", kPartial, kArea80, 8, 25, 1, {1, 2, 4, 2},
       {{2, 2, 4, 2}}},
      {"partial image: beyond it but on the display", kPartial, kArea80, 8, 25, 9,
       {1, 2, 4, 2}, {{10, 2, 4, 2}}},
      {"partial image: off the display", kPartial, kArea80, 8, 25, 18, {1, 2, 4, 2}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Links links{c.link};
    MoveLinkRows(links, c.image, c.first, c.last, c.offset, c.area);
    EXPECT_EQ(Show(links), Show(c.after));
  }
}

// A positive offset inserts cells at col; a negative one deletes that many cells starting at col.
// Each end moves on its own: inserting at 12 leaves the start at 11 but pushes the end from 14 to
// 15. Losing the opening marker removes the link, and so does shrinking the text to two
// characters, while three are enough. A link moved whole keeps any length, even one cell.
TEST(LinkTable, MovingTheRestOfARow) {
  // {5, 11, 14}: markers in columns 10 and 15 of a full screen's row 5.
  const LinkEntry four{5, 11, 14, 2};
  const struct {
    const char* what;
    Rect image, area;
    int row, col, offset;
    LinkEntry link;
    Links after;
  } kCases[] = {
      {"insert on the opening marker", kFull, kArea80, 5, 10, 1, four, {{5, 12, 15, 2}}},
      {"insert inside the text", kFull, kArea80, 5, 12, 1, four, {{5, 11, 15, 2}}},
      {"insert on the closing marker", kFull, kArea80, 5, 15, 1, four, {{5, 11, 15, 2}}},
      {"insert right of the link", kFull, kArea80, 5, 16, 1, four, {four}},
      {"insert on another row", kFull, kArea80, 5, 10, 1, {6, 11, 14, 2}, {{6, 11, 14, 2}}},
      {"closing marker pushed past column C", kFull, kArea80, 5, 70, 1, {5, 78, 79, 2}, {}},
      {"closing marker to column C", kFull, kArea80, 5, 70, 1, {5, 77, 78, 2},
       {{5, 78, 79, 2}}},
      {"past the 40-column width", kHalf, kArea40, 5, 30, 1, {5, 38, 39, 2}, {}},
      {"delete the opening marker", kFull, kArea80, 5, 10, -1, four, {}},
      {"delete left of the link", kFull, kArea80, 5, 9, -1, four, {{5, 10, 13, 2}}},
      {"delete inside four characters", kFull, kArea80, 5, 12, -1, four, {{5, 11, 13, 2}}},
      {"delete inside three characters", kFull, kArea80, 5, 12, -1, {5, 11, 13, 2}, {}},
      {"delete the closing marker", kFull, kArea80, 5, 15, -1, four, {{5, 11, 13, 2}}},
      {"delete right of the link", kFull, kArea80, 5, 16, -1, four, {four}},
      {"a short link moved whole stays", kFull, kArea80, 5, 5, -1, {5, 11, 11, 2},
       {{5, 10, 10, 2}}},
      {"three deleted, opening marker among them", kFull, kArea80, 5, 9, -3, four, {}},
      {"three deleted before the link", kFull, kArea80, 5, 6, -3, four, {{5, 8, 11, 2}}},
      {"three deleted from inside", kFull, kArea80, 5, 11, -3, {5, 11, 16, 2}, {{5, 11, 13, 2}}},
      // The partial image's row 1 is display row 8, its column 1 display 21.
      {"partial image, on its left column", kPartial, kArea80, 8, 21, 1, {1, 2, 4, 2},
       {{1, 3, 5, 2}}},
      {"partial image, left of it", kPartial, kArea80, 8, 20, -1, {1, 2, 4, 2},
       {{1, 1, 3, 2}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Links links{c.link};
    MoveLinksRightOf(links, c.image, c.row, c.col, c.offset, c.area);
    EXPECT_EQ(Show(links), Show(c.after));
  }
}

// Only the text has to lie within the segment for a link to move; one that reaches past it stays
// where it was.
TEST(LinkTable, MovingTheLinksOfASegment) {
  // Text in display columns 12..14, and one reaching past the segment.
  Links links{{5, 12, 14, 2}, {5, 29, 31, 3}, {6, 12, 14, 4}};
  MoveLinksWithin(links, kFull, 5, 10, 30, 3);
  EXPECT_EQ(Show(links), Show({{5, 15, 17, 2}, {5, 29, 31, 3}, {6, 12, 14, 4}}));
  // On a partial image the display columns are offset by its left column.
  Links partial{{1, 2, 4, 2}};
  // Display columns 22..24 are exactly the text, with both markers outside the segment, and the
  // link still moves.
  MoveLinksWithin(partial, kPartial, 8, 22, 24, -1);
  EXPECT_EQ(Show(partial), Show({{1, 1, 3, 2}}));
}

// Text 9..14 crosses column 10 and text 29..33 crosses column 30, so both go. Text 32..35 lies
// clear of the segment and stays.
TEST(LinkTable, RemovingTheLinksASegmentWouldTear) {
  // Segment 10..30 of row 5: spans over either end go, those whose text is
  // within stay (even with a marker on the segment's end), other rows stay.
  Links links{{5, 9, 14, 2},  {5, 11, 14, 3}, {5, 12, 29, 4}, {5, 29, 33, 5},
              {5, 32, 35, 6}, {6, 9, 14, 7},  {5, 4, 6, 8}};
  RemoveLinksPartlyWithin(links, kFull, 5, 10, 30);
  EXPECT_EQ(Show(links), Show({{5, 11, 14, 3}, {5, 12, 29, 4}, {5, 32, 35, 6}, {6, 9, 14, 7},
                               {5, 4, 6, 8}}));
  // The first link's opening marker at 21 is outside segment 22..30, but its text 22..24 is
  // inside, so it stays. The second has text 28..32, which runs over the end.
  Links partial{{1, 2, 4, 2}, {1, 8, 12, 3}};  // spans 21..25 and 27..33 on row 8
  RemoveLinksPartlyWithin(partial, kPartial, 8, 22, 30);
  EXPECT_EQ(Show(partial), Show({{1, 2, 4, 2}}));
}

// Order is by row, then start column; a link equal in both goes after the one already there, as
// targets 3 and 5 show.
TEST(LinkTable, InsertKeepsReadingOrderUpTo255) {
  Links links;
  for (const LinkEntry& l : Links{{2, 10, 12, 2}, {1, 20, 22, 3}, {2, 5, 6, 4}, {1, 20, 22, 5}})
    EXPECT_TRUE(InsertLink(links, l));
  EXPECT_EQ(Show(links), Show({{1, 20, 22, 3}, {1, 20, 22, 5}, {2, 5, 6, 4}, {2, 10, 12, 2}}));

  // At the limit the insert must fail and leave the list alone. The new link would sort first, so
  // an unchanged front row proves nothing was put in; with one entry removed the same link is
  // accepted.
  Links full(kMaxLinks, LinkEntry{3, 2, 4, 2});
  EXPECT_FALSE(InsertLink(full, LinkEntry{1, 2, 4, 3}));
  EXPECT_EQ(full.size(), static_cast<size_t>(kMaxLinks));
  EXPECT_EQ(full.front().row, 3);
  full.pop_back();
  EXPECT_TRUE(InsertLink(full, LinkEntry{1, 2, 4, 3}));
  EXPECT_EQ(full.front().row, 1);
}

// LinksInRect and LinkIntoImage are inverses: a block's links taken out
// and put back where the block lies, or where another block lies.
TEST(LinkTable, LinkIntoImagePlacesRectLinksWhereTheRectLies) {
  const struct {
    const char* what;
    Rect image;
    Rect rect;
    LinkEntry inRect;
    // Nothing is clipped to the image: a rect at the display's corner gives row 1 - 7 = -6 and
    // start column 2 - 20 = -18. Such coordinates must survive for the way back to work.
    LinkEntry placed;
  } kCases[] = {
      {"full screen", kFull, {5, 10, 7, 30}, {2, 3, 5, 2}, {6, 12, 14, 2}},
      {"partial screen", kPartial, {9, 25, 11, 43}, {2, 4, 10, 2}, {3, 8, 14, 2}},
      {"left of a partial image", kPartial, {1, 1, 3, 10}, {1, 2, 4, 3}, {-6, -18, -16, 3}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    LinkEntry placed = LinkIntoImage(c.image, c.rect, c.inRect);
    EXPECT_EQ(Show({placed}), Show({c.placed}));
    // Taking the placed link out again with the same image and rect must return the record it came
    // from.
    EXPECT_EQ(Show(LinksInRect({placed}, c.image, c.rect)), Show({c.inRect}));
  }
}

// Which cells are examined depends on the text's length: a line character just after the closing
// marker removes a link with one-cell text, but not this four-cell one.
TEST(LinkTable, RemoveLinksDrawnOverLooksAtTextClosingMarkerAndAfterAOneCellText) {
  const struct {
    const char* what;
    int col;  // display column of the line character on row 5, 0 for none
    bool kept;
  } kCases[] = {
      {"nothing drawn", 0, true},
      {"on the opening marker", 9, true},
      {"on the text", 12, false},
      {"on the closing marker", 15, false},
      {"just after the closing marker", 16, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Console con;
    PrintAt(con, "\x11" "abcd" "\x10", 5, 10, 7);  // text at 11..14
    if (c.col != 0) PrintAt(con, "\xB3", 5, c.col, 7);
    Links links{{5, 11, 14, 2}};
    RemoveLinksDrawnOver(links, kFull, con);
    EXPECT_EQ(links.size(), c.kept ? 1u : 0u);
  }
  // A one-cell text also looks one cell past its marker; the image's place
  // on the display counts, and the links kept stay in their order.
  Console con;
  PrintAt(con, "\x11" "a" "\x10" "\xC4", 8, 21, 7);      // image row 1, text at image column 2
  PrintAt(con, "\x11" "abc" "\x10", 9, 21, 7);           // image row 2
  PrintAt(con, "\x11" "a" "\x10" "x", 10, 21, 7);        // image row 3
  PrintAt(con, "\x11" "a" "\xDB" "c" "\x10", 11, 21, 7);  // a block character in the text
  // The list is deliberately not in row order, so the result shows that survivors keep their given
  // order and are not sorted. The first row loses its link to the character after its marker, the
  // fourth to the block character in its text.
  Links links{{3, 2, 2, 4}, {1, 2, 2, 2}, {2, 2, 4, 3}, {4, 2, 4, 5}};
  RemoveLinksDrawnOver(links, kPartial, con);
  EXPECT_EQ(Show(links), Show({{3, 2, 2, 4}, {2, 2, 4, 3}}));
}

}  // namespace
