/*
 * Edits one line directly in the cells of the display, which hold the only current copy of the
 * text while the field is open. EditField draws the text and then loops, taking a key or press
 * from NextInput and changing cells or the position until exitKey is set. The text is then read
 * back from the cells, the field recoloured and the cursor shape put back.
 */
#include "edit_field.h"

#include <algorithm>
#include <cctype>

namespace {

// Keeps the field's own row and col, because EditField's parameters of those names are overwritten
// by a press outside the field.
struct Field {
  Console& con;
  int row, col, width;
  int attr;
  bool insert;
  bool mono;
};

int CellChar(const Field& f, int i) { return CellAt(f.con, f.row, f.col + i, false); }
void SetChar(Field& f, int i, int ch) {
  PutCell(f.con, f.row, f.col + i, static_cast<uint8_t>(ch), static_cast<uint8_t>(f.attr));
}

// Cells 0..width-1 up to and including the last non-blank one.
int UsedLength(const Field& f) {
  int n = f.width;
  while (n > 0 && CellChar(f, n - 1) == ' ') --n;
  return n;
}

void ShowInsertMode(Field& f) {
  if (f.insert)
    SetCursorShape(f.con, f.mono ? 6 : 3, f.mono ? 13 : 7);
  else
    SetCursorShape(f.con, f.mono ? 12 : 6, f.mono ? 13 : 7);
}

// Removes cell i, the cells right of it moving left, a blank entering at the end.
void DeleteCell(Field& f, int i) {
  for (int j = i; j + 1 < f.width; ++j) SetChar(f, j, CellChar(f, j + 1));
  SetChar(f, f.width - 1, ' ');
}

// Works from the right end so that each cell is copied before it is overwritten. The last
// character is lost, and cell i keeps its old one until the caller writes there.
void InsertCell(Field& f, int i) {
  for (int j = f.width - 1; j > i; --j) SetChar(f, j, CellChar(f, j - 1));
}

bool NumberChar(int ch) {
  return (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.' || ch == 'E' ||
         ch == 'e';
}

// The next key, or a mouse press as 1000..1002 with its cell; a waiting key
// is taken first.
KeyOrClick NextInput(Console& con) {
  for (;;) {
    int key = PollKey(con);
    if (key != 0) return KeyOrClick{key, 0, 0};
    for (int b = 0; b < 3; ++b) {
      ButtonInfo info = MousePressInfo(con, b);
      if (info.count > 0) return KeyOrClick{kClickLeft + b, info.row, info.col};
    }
    WaitForInput(con);
  }
}

}  // namespace

void EditField(Console& con, std::string& text, int& length, int& exitKey, bool numbersOnly,
               bool upperCase, int leaveAttr, int editAttr, int& row, int& col, int& cursorCol) {
  const std::string original = text;
  const CursorState entry = SaveCursor(con);
  Field f{con, row, col, static_cast<int>(text.size()), editAttr,
          entry.stopLine - entry.startLine + 1 > 3, IsMonochromeMonitor(MonitorType(con))};
  if (f.width == 0) {
    length = 0;
    exitKey = kKeyEnter;
    return;
  }
  PrintAt(con, text, row, col, editAttr);
  int pos = std::clamp(cursorCol - col, 0, f.width - 1);
  ShowInsertMode(f);
  SetCursorVisible(con, true);
  ShowMouse(con);

  exitKey = 0;
  while (exitKey == 0) {
    SetCursor(con, row, col + pos);
    KeyOrClick in = NextInput(con);
    int key = in.code;
    if (key >= kClickLeft && key <= kClickMiddle) {
      if (key == kClickLeft && in.row == row && in.col >= col && in.col < col + f.width) {
        pos = in.col - col;
      } else {
        exitKey = key;
        row = in.row;
        col = in.col;
      }
    } else if (key >= 32 && key <= 255) {
      if (numbersOnly && !NumberChar(key)) continue;
      if (upperCase) key = std::toupper(key);
      if (f.insert) InsertCell(f, pos);
      SetChar(f, pos, key);
      // A character typed in the last cell is stored and also ends the field, with itself as
      // exitKey.
      if (pos == f.width - 1)
        exitKey = key;
      else
        ++pos;
    } else {
      switch (key) {
        case kKeyBackspace:
          if (pos == 0) {
            exitKey = kKeyBackspace;
          } else {
            --pos;
            DeleteCell(f, pos);
          }
          break;
        case kKeyDel: DeleteCell(f, pos); break;
        case kKeyLeft:
          if (pos == 0) exitKey = kKeyLeft; else --pos;
          break;
        case kKeyRight:
          if (pos == f.width - 1) exitKey = kKeyRight; else ++pos;
          break;
        case kKeyHome: pos = 0; break;
        // In a full field the used length equals the width, so the position is held to the last
        // cell.
        case kKeyEnd: pos = std::min(UsedLength(f), f.width - 1); break;
        case kKeyIns:
          f.insert = !f.insert;
          ShowInsertMode(f);
          break;
        case kKeyAltC:
          for (int i = 0; i < f.width; ++i) SetChar(f, i, ' ');
          pos = 0;
          break;
        case kKeyAltR: PrintAt(con, original, f.row, f.col, editAttr); break;
        default: exitKey = key; break;
      }
    }
  }

  HideMouse(con);
  // Read back from the field's own cells: col may now hold a pressed cell.
  ReadScreenText(con, f.row, f.col, text);
  length = UsedLength(f);
  cursorCol = f.col + pos;
  // PaintRect hides and shows the pointer itself; nested in the outer pair, it leaves the pointer
  // hidden until the end.
  PaintRect(con, f.row, f.col, f.row, f.col + f.width - 1, leaveAttr);
  SetCursorShape(con, entry.startLine, entry.stopLine);
  ShowMouse(con);
}
