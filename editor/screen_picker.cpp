/*
 * Lets the user choose another screen from a grid of numbered titles in a dialog window.
 * PickScreen builds the entries, opens the window, runs the grid and turns the chosen entry back
 * into a screen number. The window, entry, layout and loop helpers take their rows, texts and
 * click areas as arguments, so other grids can share them. The loop reports its choice through
 * selected and returns only the key that ended it.
 */
#include "editor/screen_picker.h"

#include <vector>

#include "common/console.h"
#include "editor/command_table.h"
#include "editor/context_help.h"
#include "editor/list_picker.h"
#include "editor/editor_state.h"
#include "editor/window_stack.h"

namespace {

constexpr int kEntryWidth = 24;

constexpr GridPrompts kWithMouse{"Please use the mouse or arrow keys to select a screen to view.", 9,
                                 "Double click or <ENTER> to accept         <ESC> to exit", 11};
constexpr GridPrompts kWithoutMouse{"    Please use the arrow keys to select a screen to view.", 11,
                                    "        ENTER to accept              ESC to abort    ", 12};

}  // namespace

void OpenScreenGridWindow(Editor& ed, int bottom, int firstSeparator,
                          const GridPrompts& withMouse, const GridPrompts& withoutMouse) {
  Console& con = ed.con;
  OpenWindow(ed, 3, 2, bottom, 78, kDialogAttr, kDialogAttr);
  // One junction, 75 dashes and one junction make 77 characters, which fill columns 2 to 78 and so
  // meet both sides of the window frame.
  std::string separator = "\xC7" + std::string(75, '\xC4') + "\xB6";
  PrintAt(con, separator, firstSeparator, 2, kDialogAttr);
  PrintAt(con, separator, bottom - 2, 2, kDialogAttr);
  const GridPrompts& t = con.mousePresent ? withMouse : withoutMouse;
  PrintAt(con, t.prompt, 4, t.promptCol, kDialogAttr);
  PrintAt(con, t.keys, bottom - 1, t.keysCol, kDialogAttr);
}

std::string ScreenPickerEntry(const Editor& ed, int s) {
  std::string text = std::to_string(s) + " " + TitleText(ed.screens[static_cast<size_t>(s)]);
  // Cuts as well as pads, so a long title cannot run into the next column.
  text.resize(kEntryWidth, ' ');
  return text;
}

ListLayout ScreenGridLayout(int row) {
  ListLayout layout;
  layout.row = row;
  layout.col = 4;
  layout.rowsPerColumn = 15;
  layout.columns = 3;
  layout.gap = 1;
  layout.width = kEntryWidth;
  layout.normalAttr = kDialogAttr;
  layout.highlightAttr = 15;
  return layout;
}

int RunScreenGrid(Editor& ed, const std::vector<std::string>& entries, int& selected, int& top,
                  const ListLayout& layout, const GridClicks& clicks, int helpScreen) {
  Console& con = ed.con;
  const int count = static_cast<int>(entries.size());
  const int shown = layout.rowsPerColumn * layout.columns;
  int key = 0;
  do {
    int row = layout.row, col = layout.col;
    key = ListPicker(con, entries, selected, top, layout, row, col);
    if (key == kKeyF1 || key == kClickRight) {
      FlushMouseClicks(con);
      ShowContextHelp(ed, helpScreen);
    } else if (key == kClickLeft) {
      // Clicks on the key line's words are turned into the keys they name, so the loop's end test
      // and the callers treat both alike.
      if (row == clicks.promptRow && col >= clicks.enterFirst && col <= clicks.enterLast) {
        key = kKeyEnter;
      } else if (row == clicks.promptRow && col >= clicks.escFirst && col <= clicks.escLast) {
        key = kKeyEsc;
      } else if (col >= clicks.rightFrom && count - top >= shown) {
        // Scrolls on by one column of 15 and selects the first entry of the column that appears.
        // With 50 entries and top 1, top becomes 16 and selected 46. The test guarantees that this
        // entry exists, since it is the old top plus 45.
        top += layout.rowsPerColumn;
        selected = top + shown - layout.rowsPerColumn;
      } else if (col <= clicks.leftUpTo && top > 1) {
        top -= layout.rowsPerColumn;
        selected = top;
      }
    }
    FlushMouseClicks(con);
  } while (key != kKeyEnter && key != kKeyEsc && key != kListDoubleClick);
  return key;
}

int PickScreen(Editor& ed, int current) {
  if (ed.screenCount <= 1) return 0;
  Console& con = ed.con;
  // Entries skip the current screen, so numbers from it onwards shift by one: with current 3 of 5,
  // entries 1 to 4 stand for screens 1, 2, 4 and 5.
  auto screenOf = [current](int i) { return i < current ? i : i + 1; };
  std::vector<std::string> entries;
  for (int i = 1; i < ed.screenCount; ++i) entries.push_back(ScreenPickerEntry(ed, screenOf(i)));

  SetCursorVisible(con, false);
  OpenScreenGridWindow(ed, 23, 5, kWithMouse, kWithoutMouse);
  ShowMouse(con);

  const ListLayout layout = ScreenGridLayout(6);
  int selected = 1, top = 1;
  int key = RunScreenGrid(ed, entries, selected, top, layout, GridClicks{}, CommandHelp(kCmdJumpTo));
  HideMouse(con);
  CloseWindow(ed);
  // Enter and a double click both accept; 0 can mean cancelled because screen numbers start at 1.
  return key == kKeyEsc ? 0 : screenOf(selected);
}
