// The rules that keep the current screen's link table in step with the
// cells a command moves or overwrites. Links are in image coordinates (row
// 1 and column 1 are the image's top-left cell); every rectangle, row and
// column passed here is a display one, and image is the screen's ImageRect.
// A link's span runs from its opening marker to its closing marker.
//
// A new link rule goes here as one more function over the link table, with
// its cases in tests/link_table_test.cpp; commands do not walk the link
// table themselves.
#pragma once

#include <vector>

#include "common/console.h"
#include "common/help_format.h"
#include "editor/editor_state.h"

struct Span {
  int row = 0, left = 0, right = 0;
};

Span LinkSpan(const Rect& image, const LinkEntry& link);
bool SpanIntersectsRect(const Span& span, int row1, int col1, int row2, int col2);
// 1-based number of the first link whose span holds the cell; 0 for none.
int LinkAt(const std::vector<LinkEntry>& links, const Rect& image, int row, int col);

// The links whose span lies wholly inside rect, in rect's coordinates (as
// if rect were the image), in table order.
std::vector<LinkEntry> LinksInRect(const std::vector<LinkEntry>& links, const Rect& image,
                                   const Rect& rect);
// Drops the links whose span meets rect; the others keep their order.
void RemoveLinksMeetingRect(std::vector<LinkEntry>& links, const Rect& image, const Rect& rect);
// Drops the links whose span meets the frame of rect (its outer rows and
// columns); links wholly inside the frame stay.
void RemoveLinksMeetingFrame(std::vector<LinkEntry>& links, const Rect& image, const Rect& rect);

// Moves the links on display rows firstRow..lastRow by offset rows; a link
// moved off the area's rows is dropped.
void MoveLinkRows(std::vector<LinkEntry>& links, const Rect& image, int firstRow, int lastRow,
                  int offset, const Rect& area);
// The cells of one row from col on move offset columns: right (offset > 0,
// cells inserted at col) or left (offset < 0, the -offset cells from col
// deleted). Links whose closing marker is at or right of col follow:
// wholly moved when their opening marker is at or right of col (after the
// deleted cells), stretched or shrunk when the cells change inside them.
// Dropped: a link whose opening marker is deleted, one pushed past the
// area's right column, and one shrunk to a text of two characters or fewer.
void MoveLinksRightOf(std::vector<LinkEntry>& links, const Rect& image, int row, int col,
                      int offset, const Rect& area);
// Moves by offset columns the links on row whose text lies within the
// columns firstCol..lastCol.
void MoveLinksWithin(std::vector<LinkEntry>& links, const Rect& image, int row, int firstCol,
                     int lastCol, int offset);

// Drops the links on row whose span meets the columns firstCol..lastCol
// but whose text does not lie within them: those MoveLinksWithin leaves
// behind, that a move of those cells would tear apart.
void RemoveLinksPartlyWithin(std::vector<LinkEntry>& links, const Rect& image, int row,
                             int firstCol, int lastCol);

// A link given in rect's coordinates (as LinksInRect gives them) placed
// where rect lies in the image.
LinkEntry LinkIntoImage(const Rect& image, const Rect& rect, const LinkEntry& link);

// Drops the links whose text or closing marker, or for a one-cell text the
// cell after that marker, holds a line character (code 179 or above) on the
// display; the others keep their order.
void RemoveLinksDrawnOver(std::vector<LinkEntry>& links, const Rect& image, const Console& con);

// Puts the link in reading order (by row, then start column; after links
// with the same start). False, and nothing added, when the table already
// holds 255 links.
bool InsertLink(std::vector<LinkEntry>& links, const LinkEntry& link);

// Drops the links that do not fit an image of height x width with their
// markers, then sorts the rest by row and start column, as the file wants
// them.
void PruneAndSortLinks(std::vector<LinkEntry>& links, int height, int width);
