/*
 * Moves cells of the current screen along a row or between rows, working directly on the display.
 * Each command records its undo step while cells and links are still unchanged, then shifts both
 * by the same amount and sets the changed flag. The link functions work from coordinates alone,
 * but their order among themselves matters: links that cannot follow are dropped before the others
 * move.
 */
#include "editor/line_commands.h"

#include <vector>

#include "editor/screen_library.h"
#include "editor/undo.h"

namespace {

bool IsFrameChar(int ch) { return ch >= kFirstFrameChar; }
bool IsBlankChar(int ch) { return ch == ' ' || ch == 0; }

// Moves a display row's cells (columns 1 to C) to another row.
void CopyRow(Editor& ed, int from, int to) {
  CellBuffer cells;
  SaveRect(ed.con, from, 1, from, ed.width, cells);
  RestoreRect(ed.con, to, 1, to, ed.width, cells);
}

// Blanks a row, keeping the attributes it has.
void BlankRowKeepingAttrs(Editor& ed, int row) {
  for (int c = 1; c <= ed.width; ++c)
    PutCell(ed.con, row, c, ' ', static_cast<uint8_t>(CellAt(ed.con, row, c, true)));
}

// Beyond every display row and column: a range up to it takes all.
constexpr int kFar = 32767;

}  // namespace

void CenterLine(Editor& ed) {
  Console& con = ed.con;
  const int row = ed.cursorRow;
  const int cur = ed.cursorCol;
  const int width = ed.width;
  std::vector<int> ch(static_cast<size_t>(width + 1), ' ');
  for (int c = 1; c <= width; ++c) ch[static_cast<size_t>(c)] = CellAt(con, row, c, false);
  auto at = [&](int c) { return ch[static_cast<size_t>(c)]; };

  // The segment runs from just after the nearest frame character on the left to just before the
  // nearest on the right; a side without one reaches the row's end.
  int left = 1;
  for (int c = cur; c >= 1; --c)
    if (IsFrameChar(at(c))) {
      left = c + 1;
      break;
    }
  int right = width;
  for (int c = cur; c <= width; ++c)
    if (IsFrameChar(at(c))) {
      right = c - 1;
      break;
    }
  if (right + 2 == left) return;  // the cursor stands on a frame character

  int first = 0, last = 0;
  for (int c = left; c <= right; ++c)
    if (!IsBlankChar(at(c))) {
      if (first == 0) first = c;
      last = c;
    }
  if (first == 0) return;
  const int length = last - first + 1;
  if (length == right - left + 1) return;

  RecordUndo(ed, ed.current);
  // One less than the free cells is halved, so any odd cell goes to the right. With columns 1 to
  // 80 and text in 10 to 14, pad is (80 - 1 - 5) / 2 = 37: the text moves to 38 to 42, a shift of
  // 28.
  const int pad = (right - left - length) / 2;
  const int shift = left + pad - first;
  CellBuffer text;
  // The text must be saved first, because the fill blanks the whole segment, old text included.
  SaveRect(con, row, first, row, last, text);
  FillRect(con, row, left, row, right, ed.attr, ' ');
  RestoreRect(con, row, left + pad, row, left + pad + length - 1, text);
  ed.changed = true;
  const Rect image = ImageRect(ed, ed.current);
  if (shift != 0) RemoveLinksPartlyWithin(ed.links, image, row, left, right);
  MoveLinksWithin(ed.links, image, row, left, right, shift);
}

void InsertScreenLine(Editor& ed) {
  RecordUndo(ed, ed.current);
  const int row = ed.cursorRow;
  MoveLinkRows(ed.links, ImageRect(ed, ed.current), row, kFar, 1, EditingArea(ed));
  // Working from the bottom up reads each row before it is overwritten; from the top down, the
  // cursor row would be copied into every row below.
  for (int r = ed.con.rows - 1; r >= row; --r) CopyRow(ed, r, r + 1);
  FillRect(ed.con, row, 1, row, ed.width, 7, ' ');
  ed.changed = true;
}

void DeleteScreenLine(Editor& ed) {
  RecordUndo(ed, ed.current);
  const int row = ed.cursorRow;
  const Rect image = ImageRect(ed, ed.current);
  // The cursor row's links must go before the rows below move up, or the links arriving on that
  // row would be dropped with them.
  RemoveLinksMeetingRect(ed.links, image, Rect{row, -kFar, row, kFar});
  MoveLinkRows(ed.links, image, row + 1, kFar, -1, EditingArea(ed));
  CellBuffer lastRow;
  SaveRect(ed.con, ed.con.rows, 1, ed.con.rows, ed.width, lastRow);
  for (int r = row; r < ed.con.rows; ++r) CopyRow(ed, r + 1, r);
  RestoreRect(ed.con, ed.con.rows, 1, ed.con.rows, ed.width, lastRow);
  BlankRowKeepingAttrs(ed, ed.con.rows);
  ed.changed = true;
}

void InsertSpace(Editor& ed) {
  RecordUndo(ed, ed.current);
  const int row = ed.cursorRow;
  const int col = ed.cursorCol;
  MoveLinksRightOf(ed.links, ImageRect(ed, ed.current), row, col, 1, EditingArea(ed));
  Console& con = ed.con;
  // At the last column there is nothing to shift, and the rectangle to save would end before it
  // starts.
  if (col < ed.width) {
    CellBuffer cells;
    SaveRect(con, row, col, row, ed.width - 1, cells);
    RestoreRect(con, row, col + 1, row, ed.width, cells);
  }
  // The shift left this cell as it was, so the blank takes the attribute of the character pushed
  // right.
  PutCell(con, row, col, ' ', static_cast<uint8_t>(CellAt(con, row, col, true)));
  ed.changed = true;
}

void DeleteSpace(Editor& ed) {
  RecordUndo(ed, ed.current);
  const int row = ed.cursorRow;
  const int col = ed.cursorCol;
  MoveLinksRightOf(ed.links, ImageRect(ed, ed.current), row, col, -1, EditingArea(ed));
  Console& con = ed.con;
  if (col < ed.width) {
    CellBuffer cells;
    SaveRect(con, row, col + 1, row, ed.width, cells);
    RestoreRect(con, row, col, row, ed.width - 1, cells);
  }
  PutCell(con, row, ed.width, ' ', static_cast<uint8_t>(CellAt(con, row, ed.width, true)));
  ed.changed = true;
}
