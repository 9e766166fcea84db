#include "editor/walk_around.h"

#include "editor/command_table.h"
#include "editor/context_help.h"
#include "editor/cursor_keys.h"
#include "editor/main_loop.h"
#include "editor/screen_library.h"
#include "editor/undo.h"

namespace {

constexpr int kWalkPointer = 1;  // the left button put the walk on the pointer's cell

// The next code of the walk: a key, the left button (the walk position
// follows the pointer), the right button (F1), or other buttons (Esc). A
// button held on the cell the walk already stands on waits for a move.
int NextWalkCode(Editor& ed) {
  Console& con = ed.con;
  for (;;) {
    int code = PollKey(con);
    if (code != 0) return code;
    MouseInfo mouse = ButtonsOrClicks(con);
    const bool held = (con.buttons & kButtonLeft) != 0;
    for (int b = 0; b < 3; ++b) MousePressInfo(con, b);  // a held button's press is seen
    if (mouse.buttons == kButtonLeft) {
      if (!held || mouse.row != ed.cursorRow || mouse.col != ed.cursorCol) {
        ed.cursorRow = mouse.row;
        ed.cursorCol = mouse.col;
        return kWalkPointer;
      }
    } else if (mouse.buttons == kButtonRight) {
      return kKeyF1;
    } else if (mouse.buttons != 0) {
      FlushMouseClicks(con);
      return kKeyEsc;
    }
    WaitForInput(con);
  }
}

}  // namespace

void WalkAround(Editor& ed) {
  Console& con = ed.con;
  CellBuffer before;
  SaveRect(con, 1, 1, ed.con.rows, ed.width, before);
  const int startRow = ed.cursorRow;
  const int startCol = ed.cursorCol;
  const bool wasChanged = ed.changed;
  const auto ch = static_cast<uint8_t>(CellAt(con, startRow, startCol, false));
  const auto attr = static_cast<uint8_t>(CellAt(con, startRow, startCol, true));

  for (;;) {
    SetCursor(con, ed.cursorRow, ed.cursorCol);
    SetCursorVisible(con, true);
    ShowMouse(con);
    int code = NextWalkCode(ed);
    HideMouse(con);
    if (code == kKeyEnter) break;
    if (code == kKeyEsc) {
      // The flag keeps what the walk gave it.
      RestoreRect(con, 1, 1, ed.con.rows, ed.width, before);
      ed.cursorRow = startRow;
      ed.cursorCol = startCol;
      return;
    }
    switch (code) {
      case kKeyUp: CursorUp(ed); break;
      case kKeyDown: CursorDown(ed); break;
      case kKeyLeft: CursorLeft(ed); break;
      case kKeyRight: CursorRight(ed); break;
      case kKeyF1:
        ShowContextHelp(ed, CommandHelp(kCmdWalkAround));
        FlushMouseClicks(con);
        break;
      default: break;
    }
    PutCell(con, ed.cursorRow, ed.cursorCol, ch, attr);
    ed.changed = true;
  }

  // One undo step that holds the screen as it was before the walk.
  CellBuffer walked;
  SaveRect(con, 1, 1, ed.con.rows, ed.width, walked);
  RestoreRect(con, 1, 1, ed.con.rows, ed.width, before);
  const bool walkChanged = ed.changed;
  ed.changed = wasChanged;
  RecordUndo(ed, ed.current);
  ed.changed = walkChanged;
  RestoreRect(con, 1, 1, ed.con.rows, ed.width, walked);
}
