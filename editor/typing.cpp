/*
 * Applies typing, Enter and Backspace directly to the display cells and the cursor, marking the
 * screen changed once a key takes effect.
 */
#include "typing.h"

#include "editor/editor_state.h"

void TypeCharacter(Editor& ed, int code) {
  PutCell(ed.con, ed.cursorRow, ed.cursorCol, static_cast<uint8_t>(code),
          static_cast<uint8_t>(ed.attr));
  ed.changed = true;
  if (ed.cursorCol < ed.width) {
    ++ed.cursorCol;
  } else if (ed.cursorRow < ed.con.rows) {
    ++ed.cursorRow;
    ed.cursorCol = 1;
  }
}

void EnterKey(Editor& ed) {
  int col = 1;
  for (int c = 1; c <= 79; ++c) {
    int ch = CellAt(ed.con, ed.cursorRow, c, false);
    // A row with code 179 in column 1 and text from column 5 gives 5, since codes above 127 are
    // skipped like spaces.
    if (ch >= 33 && ch <= 127) {
      col = c;
      break;
    }
  }
  if (ed.cursorRow < ed.con.rows) {
    ++ed.cursorRow;
    ed.cursorCol = col;
  } else {
    ed.cursorRow = 1;
    ed.cursorCol = 1;
  }
  ed.changed = true;
}

void BackspaceKey(Editor& ed) {
  if (ed.cursorCol <= 1) return;
  --ed.cursorCol;
  PutCell(ed.con, ed.cursorRow, ed.cursorCol, ' ', static_cast<uint8_t>(ed.attr));
  ed.changed = true;
}
