/*
 * Draws the list and turns keys and clicks into a new highlighted entry until something arrives
 * that it leaves to the caller. Entries run down one grid column and on into the next, so a step
 * of rowsPerColumn is a step sideways, and DrawGrid and EntryAt must use the same column
 * arithmetic. Each round of ListPicker draws, takes one event and then lets Scroll bring the
 * highlight back into view.
 */
#include "editor/list_picker.h"

#include <algorithm>

#include "editor/editor_state.h"

namespace {

int Count(const std::vector<std::string>& entries) { return static_cast<int>(entries.size()); }

void DrawGrid(Console& con, const std::vector<std::string>& entries, int selected, int top,
              const ListLayout& l) {
  HideMouse(con);
  int count = Count(entries);
  for (int k = 0; k < l.columns; ++k) {
    int col = l.col + k * (l.width + l.gap);
    for (int r = 0; r < l.rowsPerColumn; ++r) {
      // With top 11 and 10 rows, the first row of the second column shows entry 21.
      int i = top + k * l.rowsPerColumn + r;
      // Cells past the last entry are printed as blanks too, which wipes what an earlier scroll
      // position left there.
      std::string text(static_cast<size_t>(l.width), ' ');
      int attr = l.normalAttr;
      if (i >= 1 && i <= count) {
        const std::string& e = entries[static_cast<size_t>(i - 1)];
        text.replace(0, std::min(e.size(), text.size()), e, 0, text.size());
        if (i == selected) attr = l.highlightAttr;
      }
      PrintAt(con, text, l.row + r, col, attr);
    }
  }
  ShowMouse(con);
}

// The entry position under a cell, or 0 when the cell is not on one.
int EntryAt(const ListLayout& l, int top, int row, int col) {
  if (row < l.row || row >= l.row + l.rowsPerColumn || col < l.col) return 0;
  int stride = l.width + l.gap;
  int k = (col - l.col) / stride;
  // With width 8 and gap 1 the stride is 9, so offset 8 is the gap and gives 0. The result may lie
  // past the last entry; ListPicker clamps it.
  if (k >= l.columns || (col - l.col) % stride >= l.width) return 0;
  return top + k * l.rowsPerColumn + (row - l.row);
}

bool HandleKey(int key, int& selected, int& top, int count, const ListLayout& l) {
  switch (key) {
    case kKeyDown:
      if (selected < count) ++selected;
      return true;
    case kKeyUp:
      if (selected > 1) --selected;
      return true;
    case kKeyLeft:
      if (selected > l.rowsPerColumn) {
        selected -= l.rowsPerColumn;
      } else {
        // An empty list gives 0, which stands for no entry.
        selected = std::min(1, count);
        top = 1;
      }
      return true;
    case kKeyRight:
      selected = std::min(selected + l.rowsPerColumn, count);
      return true;
    default:
      return false;
  }
}

// With 10 rows in 3 columns and top 1, entry 31 is 30 past top, one too many, so top becomes 11.
void Scroll(int selected, int& top, const ListLayout& l) {
  int visible = l.rowsPerColumn * l.columns;
  while (selected >= 1 && selected - top >= visible) top += l.rowsPerColumn;
  while (selected >= 1 && selected < top && top > 1) top -= l.rowsPerColumn;
  if (top < 1) top = 1;
}

}  // namespace

int ListPicker(Console& con, const std::vector<std::string>& entries, int& selected, int& top,
               const ListLayout& l, int& clickRow, int& clickCol) {
  int count = Count(entries);
  if (top < 1) top = 1;
  // Puts top on the first entry of a grid column: with 10 rows, 14 becomes 11.
  top -= (top - 1) % l.rowsPerColumn;
  uint32_t lastClick = TickCount(con);
  bool doubleClick = false;
  // Presses from before the call belong to whoever asked before.
  for (int b = 0; b < 3; ++b) MousePressInfo(con, b);
  for (;;) {
    DrawGrid(con, entries, selected, top, l);
    if (l.showSelected) l.showSelected(selected);
    // Tested after the redraw, so the clicked entry is already highlighted on return.
    if (doubleClick) return kListDoubleClick;
    for (;;) {
      int key = PollKey(con);
      if (key != 0) {
        if (HandleKey(key, selected, top, count, l)) break;
        return key;
      }
      ButtonInfo left = MousePressInfo(con, 0);
      if (left.count > 0) {
        int entry = EntryAt(l, top, left.row, left.col);
        if (entry == 0 || count == 0) {
          clickRow = left.row;
          clickCol = left.col;
          return kClickLeft;
        }
        selected = std::min(entry, count);
        uint32_t now = TickCount(con);
        // Unsigned subtraction keeps the distance right when the tick count wraps.
        if (now - lastClick < static_cast<uint32_t>(kDoubleClickTicks)) doubleClick = true;
        lastClick = now;
        break;
      }
      for (int b = 1; b < 3; ++b) {
        ButtonInfo other = MousePressInfo(con, b);
        if (other.count > 0) {
          clickRow = other.row;
          clickCol = other.col;
          return kClickLeft + b;
        }
      }
      WaitForInput(con);
    }
    Scroll(selected, top, l);
  }
}
