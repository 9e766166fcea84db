#include "editor/block_mark.h"

#include <algorithm>
#include <string>

#include "editor/context_help.h"
#include "editor/window_stack.h"

namespace {

struct MarkLabelEntry {
  CommandId mode;
  const char* label;
};

constexpr MarkLabelEntry kMarkLabels[] = {
    {kMarkPaint, "-Paint-"}, {kMarkBox, "-Box-"},   {kMarkShowSize, "-Size-"},
    {kMarkPartialScreen, "-Mark-"}, {kMarkCopy, "-Copy-"}, {kMarkFill, "-Fill-"},
};

constexpr int kMarqueeTicks = 5;
constexpr int kLabelCells = 8;
constexpr int kLabelAttr = 112;
constexpr uint8_t kDashLeft = 221;
constexpr uint8_t kDashRight = 222;
constexpr uint8_t kDashTop = 223;
constexpr uint8_t kDashBottom = 220;

// The cells the frame and the label cover, kept so they can be put back.
struct FrameCells {
  CellBuffer top, bottom, left, right, label;
};

void SaveFrame(const Console& con, const Rect& r, FrameCells& saved) {
  SaveRect(con, r.top, r.left, r.top, r.right, saved.top);
  SaveRect(con, r.bottom, r.left, r.bottom, r.right, saved.bottom);
  SaveRect(con, r.top, r.left, r.bottom, r.left, saved.left);
  SaveRect(con, r.top, r.right, r.bottom, r.right, saved.right);
  SaveRect(con, r.bottom + 1, r.right + 1, r.bottom + 1, r.right + kLabelCells, saved.label);
}

void RestoreFrame(Console& con, const Rect& r, const FrameCells& saved) {
  RestoreRect(con, r.bottom + 1, r.right + 1, r.bottom + 1, r.right + kLabelCells, saved.label);
  RestoreRect(con, r.top, r.right, r.bottom, r.right, saved.right);
  RestoreRect(con, r.top, r.left, r.bottom, r.left, saved.left);
  RestoreRect(con, r.bottom, r.left, r.bottom, r.right, saved.bottom);
  RestoreRect(con, r.top, r.left, r.top, r.right, saved.top);
}

// Dashes on every third cell; as the phase steps 0, 1, 2 they travel clockwise.
void DrawMarquee(Console& con, const Rect& r, int phase) {
  for (int row = r.bottom - phase; row >= r.top; row -= 3) PutCell(con, row, r.left, kDashLeft, 255);
  for (int row = r.top + phase; row <= r.bottom; row += 3) PutCell(con, row, r.right, kDashRight, 255);
  for (int col = r.left + phase; col <= r.right; col += 3) PutCell(con, r.top, col, kDashTop, 255);
  for (int col = r.right - phase; col >= r.left; col -= 3) PutCell(con, r.bottom, col, kDashBottom, 255);
}

void DrawLabel(Console& con, const Rect& r, int rows, CommandId mode) {
  int width = kLabelCells;
  if (r.right >= 73) width = 79 - r.right;
  if (r.bottom + 1 > rows) width = 0;
  if (width < 1) return;
  std::string label = MarkLabel(mode);
  PrintAt(con, label.substr(0, static_cast<size_t>(width)), r.bottom + 1, r.right + 1, kLabelAttr);
}

// F1 and the right button show the mode's help screen.
void ShowMarkHelp(Editor& ed, CommandId mode) { ShowContextHelp(ed, CommandHelp(mode)); }

enum class MarkInput { kNone, kKey, kJump, kAccept };

struct MarkEvent {
  MarkInput kind = MarkInput::kNone;
  int key = 0;
  int row = 0, col = 0;
};

// The buttons down now, with those pressed and already let go since the last
// look: a press and its release can arrive together while the tool sleeps.
MouseInfo ButtonsPressed(Console& con) {
  MouseInfo m = MouseState(con);
  const int held = m.buttons;
  for (int b = 0; b < 3; ++b) {
    ButtonInfo press = MousePressInfo(con, b);
    if (press.count == 0 || (held & (1 << b)) != 0) continue;
    m.buttons |= 1 << b;
    if (b == 0 && (held & kButtonLeft) == 0) {
      m.row = press.row;
      m.col = press.col;
    }
  }
  return m;
}

// Waits until a key, a button that means something, or the next marquee
// step. While marking, a left button held on the moving corner itself does
// not count, so holding still does not redraw; when only showing, the
// pointer is pinned to that corner of a full screen, so any left click counts.
MarkEvent WaitForMarkInput(Editor& ed, const Rect& r, CommandId mode, uint32_t start, bool showOnly) {
  Console& con = ed.con;
  for (;;) {
    int key = PollKey(con);
    if (key == kKeyF1) {
      ShowMarkHelp(ed, mode);
      SetCursorVisible(con, false);
      continue;
    }
    if (key != 0) return MarkEvent{MarkInput::kKey, key, 0, 0};
    if (con.mousePresent) {
      MouseInfo m = ButtonsPressed(con);
      bool left = (m.buttons & kButtonLeft) != 0;
      bool right = (m.buttons & kButtonRight) != 0;
      if ((left && right) || (m.buttons & kButtonMiddle) != 0)
        return MarkEvent{MarkInput::kAccept, 0, m.row, m.col};
      if (right) {
        FlushMouseClicks(con);
        ShowMarkHelp(ed, mode);
        SetCursorVisible(con, false);
        continue;
      }
      if (left && (showOnly || m.row != r.bottom || m.col != r.right))
        return MarkEvent{MarkInput::kJump, 0, m.row, m.col};
    }
    if (TickCount(con) - start >= static_cast<uint32_t>(kMarqueeTicks)) return MarkEvent{};
    IdleUntil(con, start + kMarqueeTicks);
  }
}

}  // namespace

const char* MarkLabel(CommandId mode) {
  for (const MarkLabelEntry& e : kMarkLabels)
    if (e.mode == mode) return e.label;
  return "";
}

int MarkRect(Editor& ed, Rect& rect, int minExtent, CommandId mode) {
  Console& con = ed.con;
  const bool showOnly = minExtent < 0;
  const int rows = ed.con.rows;
  const int cols = ed.width;
  if (!showOnly) {
    // A start corner past the editing area is pulled back to its edge.
    rect.bottom = std::min(rect.top + minExtent, rows);
    rect.right = std::min(rect.left + minExtent, cols);
  }
  const int minBottom = rect.top + std::max(minExtent, 0);
  const int minRight = rect.left + std::max(minExtent, 0);

  CursorState cursor = SaveCursor(con);
  MouseWindow(con, rect.bottom, rect.right, rows, cols);
  // Presses from before the call belong to whoever asked before.
  for (int b = 0; b < 3; ++b) MousePressInfo(con, b);
  SetCursorVisible(con, false);

  int result = 0;
  int phase = 0;
  while (result == 0) {
    uint32_t start = TickCount(con);
    FrameCells saved;
    SaveFrame(con, rect, saved);
    DrawMarquee(con, rect, phase);
    DrawLabel(con, rect, rows, mode);
    if (!showOnly) ShowMouse(con);

    MarkEvent ev = WaitForMarkInput(ed, rect, mode, start, showOnly);

    if (!showOnly) HideMouse(con);
    ClearKeys(con);
    RestoreFrame(con, rect, saved);

    if (showOnly) {
      if (ev.kind != MarkInput::kNone) result = kKeyEsc;
    } else if (ev.kind == MarkInput::kAccept) {
      result = kKeyEnter;
    } else if (ev.kind == MarkInput::kJump) {
      rect.bottom = std::clamp(ev.row, std::min(minBottom, rows), rows);
      rect.right = std::clamp(ev.col, std::min(minRight, cols), cols);
    } else if (ev.kind == MarkInput::kKey) {
      // Each move only ever brings the corner nearer its limit, so a start
      // corner pulled back to the edge is never pushed out again.
      auto grow = [](int& v, int by, int limit) { v = std::max(v, std::min(v + by, limit)); };
      auto shrink = [](int& v, int by, int limit) { v = std::min(v, std::max(v - by, limit)); };
      switch (ev.key) {
        case kKeyRight: grow(rect.right, 1, cols); break;
        case kKeyCtrlRight: grow(rect.right, 4, cols); break;
        case kKeyLeft: shrink(rect.right, 1, minRight); break;
        case kKeyCtrlLeft: shrink(rect.right, 4, minRight); break;
        case kKeyDown: grow(rect.bottom, 1, rows); break;
        case kKeyUp: shrink(rect.bottom, 1, minBottom); break;
        case kKeyEnter:
        case ' ': result = kKeyEnter; break;
        case kKeyEsc: result = kKeyEsc; break;
        default: break;
      }
    }
    phase = (phase + 1) % 3;
  }

  MouseWindow(con, 1, 1, rows, cols);
  FlushMouseClicks(con);
  RestoreCursor(con, cursor);
  return result;
}

bool MarkBlock(Editor& ed, Rect& rect, int minExtent, CommandId mode) {
  int result = 0;
  do {
    result = MarkRect(ed, rect, minExtent, mode);
  } while (result != kKeyEnter && result != kKeyEsc);
  return result == kKeyEnter;
}

bool MarkBlockOfThree(Editor& ed, Rect& block, const char* refusal, CommandId mode) {
  if (ed.cursorRow + 2 > ed.con.rows) {
    MessageBox(ed, refusal);
    return false;
  }
  block = Rect{ed.cursorRow, std::min(ed.cursorCol, ed.width - 2), 0, 0};
  return MarkBlock(ed, block, 2, mode);
}
