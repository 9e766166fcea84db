// The screen picker of Jump To: every screen but the current one, by number
// and title, in the list picker.
#pragma once

#include <string>
#include <vector>

#include "editor/list_picker.h"

struct Editor;

// Returns the chosen screen, or 0 when cancelled or when the file has only
// one screen.
int PickScreen(Editor& ed, int current);
// The entry of screen s: its number, a blank and its title, padded to 24.
std::string ScreenPickerEntry(const Editor& ed, int s);
// The grid of the screen pickers: three columns of fifteen 24-character
// entries from column 4, its top at the given row.
ListLayout ScreenGridLayout(int row);

// The prompt and key lines of a screen grid's dialog, with their columns.
struct GridPrompts {
  const char* prompt;
  int promptCol;
  const char* keys;
  int keysCol;
};
// Opens a screen grid's dialog window over rows 3 to bottom: the prompt on
// row 4, separators on firstSeparator and bottom - 2, the key line on
// bottom - 1, worded for the mouse when there is one.
void OpenScreenGridWindow(Editor& ed, int bottom, int firstSeparator,
                          const GridPrompts& withMouse, const GridPrompts& withoutMouse);

// Where the clicks of a screen grid's dialog count: its prompt line's
// "<ENTER>" and "<ESC>" words, and the frames that scroll the grid.
struct GridClicks {
  int promptRow = 22;
  int enterFirst = 27, enterLast = 33;
  int escFirst = 54, escLast = 57;
  int rightFrom = 78;  // a click at this column or beyond scrolls on
  int leftUpTo = 2;    // one at this column or before scrolls back
};
// Runs the list picker on a screen grid until Enter, Esc or a double click,
// which it returns; F1 and the right button show the help screen.
int RunScreenGrid(Editor& ed, const std::vector<std::string>& entries, int& selected, int& top,
                  const ListLayout& layout, const GridClicks& clicks, int helpScreen);
