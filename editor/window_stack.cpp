/*
 * Stacks windows by saving the cells each one covers, shadow included, and putting them back in
 * reverse order. Opens beyond the limit are only counted, and closes use up that count before they
 * touch a real window, which keeps nested pairs matched. MessageBox puts such a pair around a wait
 * for a key or click.
 */
#include "window_stack.h"

#include "editor/editor_state.h"

// At the limits, bottom 22 and right 77, the shadow reaches row 23 and column 79.
bool WindowHasShadow(int bottom, int right) { return bottom < 23 && right < 78; }

bool OpenWindow(Console& con, WindowStack& stack, int top, int left, int bottom, int right,
                int frameAttr, int fillAttr) {
  if (stack.depth >= kMaxWindows) {
    ++stack.refused;
    return false;
  }
  ++stack.depth;
  SavedWindow& w = stack.windows[static_cast<size_t>(stack.depth)];
  bool shadow = WindowHasShadow(bottom, right);
  w.top = top;
  w.left = left;
  w.bottom = shadow ? bottom + 1 : bottom;
  w.right = shadow ? right + 2 : right;
  SaveRect(con, w.top, w.left, w.bottom, w.right, w.cells);
  ClearRect(con, top, left, bottom, right, fillAttr);
  if (frameAttr != 0) DrawBox(con, top, left, bottom, right, 2, frameAttr);
  if (shadow) {
    PaintRect(con, bottom + 1, left + 2, bottom + 1, right + 2, kShadowAttr);
    PaintRect(con, top + 1, right + 1, bottom, right + 2, kShadowAttr);
  }
  return true;
}

void CloseWindow(Console& con, WindowStack& stack) {
  if (stack.refused > 0) {
    --stack.refused;
    return;
  }
  if (stack.depth <= 0) return;
  SavedWindow& w = stack.windows[static_cast<size_t>(stack.depth)];
  RestoreRect(con, w.top, w.left, w.bottom, w.right, w.cells);
  w.cells = CellBuffer();
  --stack.depth;
}

void MessageBox(Console& con, WindowStack& stack, const std::string& message) {
  std::string text = message.substr(0, kMessageMaxLength);
  FlushMouseClicks(con);
  HideMouse(con);
  // A cursor that is off, or whose start line is 20 or more, is left alone here and at the end.
  bool cursorShown = con.cursor.visible && con.cursor.startLine < 20;
  if (cursorShown) SetCursorVisible(con, false);
  int length = static_cast<int>(text.size());
  // Centres the text: 76 characters give c = 3 and a window over columns 1 to 80, the widest that
  // fits.
  int c = (80 - length) / 2 + 1;
  OpenWindow(con, stack, 10, c - 2, 15, c + length + 1, kMessageAttr, kMessageAttr);
  PrintAt(con, text, 12, c, kMessageAttr);
  PrintAt(con, "Press any key", 14, 34, kMessageKeyAttr);
  WaitKeyOrClick(con);
  CloseWindow(con, stack);
  if (cursorShown) SetCursorVisible(con, true);
  FlushMouseClicks(con);
  ShowMouse(con);
}

bool OpenWindow(Editor& ed, int top, int left, int bottom, int right, int frameAttr,
                int fillAttr) {
  return OpenWindow(ed.con, ed.windows, top, left, bottom, right, frameAttr, fillAttr);
}

void CloseWindow(Editor& ed) { CloseWindow(ed.con, ed.windows); }

void MessageBox(Editor& ed, const std::string& text) { MessageBox(ed.con, ed.windows, text); }

std::string KeepEnd(const std::string& text, size_t width) {
  if (text.size() <= width) return text;
  // Up to width 3 the dots would leave no room for text. At width 8, a 13-character name becomes
  // the dots and its last 5 characters.
  if (width <= 3) return text.substr(text.size() - width);
  return "..." + text.substr(text.size() - (width - 3));
}
