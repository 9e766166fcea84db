#include "editor/box_draw.h"

#include <algorithm>
#include <string>

#include "editor/block_mark.h"
#include "editor/command_table.h"
#include "editor/context_help.h"
#include "editor/main_loop.h"
#include "editor/screen_library.h"
#include "editor/undo.h"
#include "editor/window_stack.h"

namespace {

constexpr int kFirstChoiceRow = 12;
constexpr int kLastChoiceRow = 15;
constexpr int kChoiceCol = 21;
constexpr int kMarkCol = 22;
constexpr int kHintRow = 17;
constexpr uint8_t kSelectionMark = 7;

constexpr const char* kChoices[4] = {
    "( ) Single Horizontal, Single Vertical",
    "( ) Double Horizontal, Double Vertical",
    "( ) Double Horizontal, Single Vertical",
    "( ) Single Horizontal, Double Vertical",
};

// What the keys and the mouse asked of the dialog.
int DialogCode(Editor& ed, int& selected) {
  Console& con = ed.con;
  for (;;) {
    int key = PollKey(con);
    MouseInfo m = ButtonsOrClicks(con);
    if (m.buttons & kButtonLeft) {
      if (m.row >= kFirstChoiceRow && m.row <= kLastChoiceRow && m.col >= kChoiceCol &&
          m.col <= kChoiceCol + 2 && m.row != selected) {
        PutCell(con, selected, kMarkCol, ' ', kDialogAttr);
        selected = m.row;
        PutCell(con, selected, kMarkCol, kSelectionMark, kDialogAttr);
        return kKeyEnter;
      }
      if (m.row == kHintRow && m.col >= 37 && m.col <= 41) return kKeyEnter;
      if (m.row == kHintRow && m.col >= 50 && m.col <= 52) return kKeyEsc;
    } else if (m.buttons & kButtonRight) {
      return kKeyF1;
    }
    if (key != 0) return key;
    WaitForInput(con);
  }
}

// A button still held when the dialog ends belongs to it, not to whatever
// reads the mouse next.
void WaitForRelease(Console& con) {
  while (MouseState(con).buttons != 0) WaitForInput(con);
  FlushMouseClicks(con);
}

}  // namespace

void BoxDraw(Editor& ed) {
  const int current = ed.current;
  Rect block;
  if (!MarkBlockOfThree(ed, block, "Cannot use Box Draw here", kMarkBox)) return;
  RecordUndo(ed, current);
  DrawBox(ed.con, block.top, block.left, block.bottom, block.right, ed.boxStyle, ed.attr);
  ed.changed = true;
  RemoveLinksMeetingFrame(ed.links, ImageRect(ed, current), block);
}

void DefineBox(Editor& ed) {
  Console& con = ed.con;
  CursorState cursor = SaveCursor(con);
  SetCursorVisible(con, false);
  OpenWindow(ed, 7, 15, 18, 65, kDialogAttr, kDialogAttr);
  PrintAt(con, "DEFINE BOX STYLE", 8, 33, kDialogAttr);
  const std::string separator = "\xC7" + std::string(49, '\xC4') + "\xB6";
  PrintAt(con, separator, 9, 15, kDialogAttr);
  PrintAt(con, separator, 16, 15, kDialogAttr);
  if (con.mousePresent) {
    PrintAt(con, "Use the mouse or TAB key to select a box style", 10, 17, kDialogAttr);
    PrintAt(con, "Click on choice or <ENTER>      <ESC> to abort", kHintRow, 17, kDialogAttr);
  } else {
    PrintAt(con, "Use the TAB or arrow keys to select a box style", 10, 17, kDialogAttr);
    PrintAt(con, "     ENTER to accept          ESC to abort     ", kHintRow, 17, kDialogAttr);
  }
  for (int i = 0; i < 4; ++i) PrintAt(con, kChoices[i], kFirstChoiceRow + i, kChoiceCol, kDialogAttr);

  int selected = kFirstChoiceRow - 1 + std::clamp(ed.boxStyle, 1, 4);
  for (;;) {
    PutCell(con, selected, kMarkCol, kSelectionMark, kDialogAttr);
    ShowMouse(con);
    int code = DialogCode(ed, selected);
    HideMouse(con);
    if (code == kKeyEsc) break;
    if (code == kKeyEnter) {
      ed.boxStyle = selected - (kFirstChoiceRow - 1);
      break;
    }
    if (code == kKeyF1) {
      WaitForRelease(con);
      ShowContextHelp(ed, CommandHelp(kCmdDefineBox));
      continue;
    }
    int next = selected;
    if (code == kKeyTab || code == kKeyDown) next = selected == kLastChoiceRow ? kFirstChoiceRow : selected + 1;
    if (code == kKeyShiftTab || code == kKeyUp) next = selected == kFirstChoiceRow ? kLastChoiceRow : selected - 1;
    if (next != selected) {
      PutCell(con, selected, kMarkCol, ' ', kDialogAttr);
      selected = next;
    }
  }
  WaitForRelease(con);
  CloseWindow(ed);
  RestoreCursor(con, cursor);
}
