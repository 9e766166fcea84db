/*
 * Converts links between image and display coordinates and adjusts the table when cells move or
 * are overwritten. Most rules turn a link into its display span with LinkSpan, compare that with
 * the rows and columns given, then edit or drop the entry. Dropping goes through RemoveLinksIf,
 * which keeps the survivors' order. Only InsertLink and PruneAndSortLinks deal with sorting, and
 * both use the same key.
 */
#include "editor/link_table.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Orders by row first as long as start columns stay below 256: row 2, column 5 gives 517, after
// anything on row 1.
int SortKey(const LinkEntry& l) { return l.row * 256 + l.startCol; }

template <typename Drop>
void RemoveLinksIf(std::vector<LinkEntry>& links, Drop drop) {
  // The test may also edit the link it keeps, as the row and column moves do; std::remove_if
  // applies it once to each link.
  links.erase(std::remove_if(links.begin(), links.end(), drop), links.end());
}

bool Meets(const Span& s, const Rect& r) {
  return SpanIntersectsRect(s, r.top, r.left, r.bottom, r.right);
}

}  // namespace

Span LinkSpan(const Rect& image, const LinkEntry& link) {
  // The markers stand one cell outside the text. With the image at row 3, column 5, a link on row
  // 1 with text columns 2 to 4 shows its text at display columns 6 to 8 and spans 5 to 9 on row 3.
  return Span{link.row + image.top - 1, link.startCol + image.left - 2, link.endCol + image.left};
}

bool SpanIntersectsRect(const Span& span, int row1, int col1, int row2, int col2) {
  // Both ends are inclusive, so sharing a single cell, even a marker, counts as meeting.
  return span.row >= row1 && span.row <= row2 && span.left <= col2 && span.right >= col1;
}

int LinkAt(const std::vector<LinkEntry>& links, const Rect& image, int row, int col) {
  for (size_t i = 0; i < links.size(); ++i) {
    Span s = LinkSpan(image, links[i]);
    if (s.row == row && col >= s.left && col <= s.right) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::vector<LinkEntry> LinksInRect(const std::vector<LinkEntry>& links, const Rect& image,
                                   const Rect& rect) {
  std::vector<LinkEntry> inside;
  for (const LinkEntry& l : links) {
    Span s = LinkSpan(image, l);
    if (s.row < rect.top || s.row > rect.bottom || s.left < rect.left || s.right > rect.right)
      continue;
    LinkEntry moved = l;
    moved.row = static_cast<int16_t>(s.row - rect.top + 1);
    // The text starts one column right of the opening marker and ends one
    // left of the closing one.
    moved.startCol = static_cast<int16_t>(s.left + 1 - rect.left + 1);
    moved.endCol = static_cast<int16_t>(s.right - 1 - rect.left + 1);
    inside.push_back(moved);
  }
  return inside;
}

void RemoveLinksMeetingRect(std::vector<LinkEntry>& links, const Rect& image, const Rect& rect) {
  RemoveLinksIf(links, [&](const LinkEntry& l) { return Meets(LinkSpan(image, l), rect); });
}

void RemoveLinksMeetingFrame(std::vector<LinkEntry>& links, const Rect& image, const Rect& rect) {
  // The frame is tested as four strips one cell thick; the corners belong to two of them, which
  // does no harm as one hit is enough.
  const Rect top{rect.top, rect.left, rect.top, rect.right};
  const Rect bottom{rect.bottom, rect.left, rect.bottom, rect.right};
  const Rect left{rect.top, rect.left, rect.bottom, rect.left};
  const Rect right{rect.top, rect.right, rect.bottom, rect.right};
  RemoveLinksIf(links, [&](const LinkEntry& l) {
    Span s = LinkSpan(image, l);
    return Meets(s, top) || Meets(s, bottom) || Meets(s, left) || Meets(s, right);
  });
}

void MoveLinkRows(std::vector<LinkEntry>& links, const Rect& image, int firstRow, int lastRow,
                  int offset, const Rect& area) {
  RemoveLinksIf(links, [&](LinkEntry& l) {
    const int row = LinkSpan(image, l).row;
    if (row < firstRow || row > lastRow) return false;
    // The new row is checked before the link is edited; landing outside the area drops it.
    if (row + offset < area.top || row + offset > area.bottom) return true;
    l.row = static_cast<int16_t>(l.row + offset);
    return false;
  });
}

void MoveLinksRightOf(std::vector<LinkEntry>& links, const Rect& image, int row, int col,
                      int offset, const Rect& area) {
  // Inserting: cells col.. move right. Deleting: cells col..lastGone go.
  const int lastGone = col - offset - 1;
  RemoveLinksIf(links, [&](LinkEntry& l) {
    Span s = LinkSpan(image, l);
    if (s.row != row || s.right < col) return false;
    if (offset >= 0) {
      // When the insertion falls after the opening marker, only the end moves and the link grows:
      // a span of 5 to 9 with one cell inserted at column 7 becomes 5 to 10.
      if (s.left >= col) l.startCol = static_cast<int16_t>(l.startCol + offset);
      l.endCol = static_cast<int16_t>(l.endCol + offset);
      return s.right + offset > area.right;
    }
    // Deleting 3 cells at column 10 makes lastGone 12, so a link opening at 10, 11 or 12 loses its
    // marker and goes.
    if (s.left >= col && s.left <= lastGone) return true;
    if (s.left > lastGone) {
      l.startCol = static_cast<int16_t>(l.startCol + offset);
      l.endCol = static_cast<int16_t>(l.endCol + offset);
      return false;
    }
    // The deleted cells lie inside the link (the closing marker may be one).
    l.endCol = static_cast<int16_t>(l.endCol - (std::min(s.right, lastGone) - col + 1));
    // A text of three cells that loses one ends here: start 2 and end 4 become 2 and 3, and 3 <= 2
    // + 1 drops the link.
    return l.endCol <= l.startCol + 1;
  });
}

void MoveLinksWithin(std::vector<LinkEntry>& links, const Rect& image, int row, int firstCol,
                     int lastCol, int offset) {
  for (LinkEntry& l : links) {
    Span s = LinkSpan(image, l);
    // Only the text has to fit, so the markers may lie one column outside the range, for instance
    // on a frame.
    if (s.row == row && s.left + 1 >= firstCol && s.right - 1 <= lastCol) {
      l.startCol = static_cast<int16_t>(l.startCol + offset);
      l.endCol = static_cast<int16_t>(l.endCol + offset);
    }
  }
}

void RemoveLinksPartlyWithin(std::vector<LinkEntry>& links, const Rect& image, int row,
                             int firstCol, int lastCol) {
  RemoveLinksIf(links, [&](const LinkEntry& l) {
    Span s = LinkSpan(image, l);
    if (s.row != row || s.left > lastCol || s.right < firstCol) return false;
    // This is the reverse of the test in MoveLinksWithin. For columns 10 to 20, text at 8 to 12 is
    // dropped, while text at 10 to 12 stays although its opening marker is at 9.
    return s.left + 1 < firstCol || s.right - 1 > lastCol;
  });
}

LinkEntry LinkIntoImage(const Rect& image, const Rect& rect, const LinkEntry& link) {
  LinkEntry placed = link;
  // Row 1 of rect is display row rect.top: with rect at row 5 and the image at row 3, it becomes
  // image row 3.
  placed.row = static_cast<int16_t>(link.row + rect.top - image.top);
  placed.startCol = static_cast<int16_t>(link.startCol + rect.left - image.left);
  placed.endCol = static_cast<int16_t>(link.endCol + rect.left - image.left);
  return placed;
}

void RemoveLinksDrawnOver(std::vector<LinkEntry>& links, const Rect& image, const Console& con) {
  RemoveLinksIf(links, [&](const LinkEntry& l) {
    // The count covers the text and its closing marker, so start 2 and end 4 give 4 cells; the
    // opening marker is not read.
    const int cells = l.endCol - l.startCol + (l.endCol > l.startCol ? 2 : 3);
    std::string run(static_cast<size_t>(std::max(cells, 0)), ' ');
    ReadScreenText(con, l.row + image.top - 1, l.startCol + image.left - 1, run);
    // The cast is needed because char may be signed, which would make codes from 128 up negative.
    return std::any_of(run.begin(), run.end(), [](char ch) { return static_cast<uint8_t>(ch) >= 179; });
  });
}

bool InsertLink(std::vector<LinkEntry>& links, const LinkEntry& link) {
  if (static_cast<int>(links.size()) >= kMaxLinks) return false;
  // A linear search: a table read from a file need not be in order.
  auto at = std::find_if(links.begin(), links.end(),
                         [&](const LinkEntry& l) { return SortKey(l) > SortKey(link); });
  // With no greater key the search yields the end of the table, so the link is appended.
  links.insert(at, link);
  return true;
}

void PruneAndSortLinks(std::vector<LinkEntry>& links, int height, int width) {
  std::vector<LinkEntry> kept;
  for (const LinkEntry& l : links)
    if (!(l.row < 1 || l.row > height || l.startCol < 2 || l.endCol > width - 1))
      kept.push_back(l);
  // Writing the bound as i + 1 keeps an empty list from wrapping the unsigned size. After each
  // pass kept[i] has the smallest remaining key; links with equal keys may change places.
  for (size_t i = 0; i + 1 < kept.size(); ++i)
    for (size_t j = i + 1; j < kept.size(); ++j)
      if (SortKey(kept[j]) < SortKey(kept[i])) std::swap(kept[i], kept[j]);
  links = std::move(kept);
}
