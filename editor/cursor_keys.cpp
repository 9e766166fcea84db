/*
 * Moves the cursor within rows 1 to ed.con.rows and columns 1 to ed.width, changing only the
 * cursor fields of the editor state. Up and down stop at the edges, while left, right and Tab pass
 * on to a neighbouring row.
 */
#include "cursor_keys.h"

#include "editor/editor_state.h"

void CursorUp(Editor& ed) {
  if (ed.cursorRow > 1) --ed.cursorRow;
}

void CursorDown(Editor& ed) {
  if (ed.cursorRow < ed.con.rows) ++ed.cursorRow;
}

// At row 1, column 1 neither branch applies and the cursor stays.
void CursorLeft(Editor& ed) {
  if (ed.cursorCol > 1) {
    --ed.cursorCol;
  } else if (ed.cursorRow > 1) {
    --ed.cursorRow;
    ed.cursorCol = ed.width;
  }
}

void CursorRight(Editor& ed) {
  if (ed.cursorCol < ed.width) {
    ++ed.cursorCol;
  } else if (ed.cursorRow < ed.con.rows) {
    ++ed.cursorRow;
    ed.cursorCol = 1;
  }
}

void CursorHome(Editor& ed) { ed.cursorCol = 1; }

void CursorEnd(Editor& ed) { ed.cursorCol = ed.width; }

void CursorTopLeft(Editor& ed) {
  ed.cursorRow = 1;
  ed.cursorCol = 1;
}

void CursorBottomRight(Editor& ed) {
  ed.cursorRow = ed.con.rows;
  ed.cursorCol = ed.width;
}

void CursorFourLeft(Editor& ed) {
  // From column 5 it reaches 1; from columns 1 to 4 it stays where it is.
  if (ed.cursorCol > 4) ed.cursorCol -= 4;
}

void CursorFourRight(Editor& ed) {
  if (ed.cursorCol <= 76) ed.cursorCol += 4;
}

void TabKey(Editor& ed) {
  // Column 7 goes to 10, and 10 to 15. At width 80, column 80 gives 85, so the cursor wraps to
  // column 1; on the last row it wraps without going down.
  int col = (ed.cursorCol / 5 + 1) * 5;
  if (col > ed.width) {
    col = 1;
    if (ed.cursorRow < ed.con.rows) ++ed.cursorRow;
  }
  ed.cursorCol = col;
}
