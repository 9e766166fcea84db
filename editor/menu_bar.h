// The pull-down menu engine: a bar of titles on row 1, the drop-down list of
// the current title, a highlight moved by keys and the mouse. It knows nothing
// of the editor: titles, items, hot letters and disabled items come from two
// tables the caller fills, and what the user did comes back as a key code.
// It never waits: each call handles at most one event.
#pragma once

#include <array>
#include <string>

#include "common/console.h"
#include "editor/editor_state.h"

constexpr int kMenuCount = 6;
constexpr int kMenuItems = 10;

// Texts indexed [menu][item]: item 0 is the title as shown on the bar,
// blanks included; items 1.. the list, ending at the first empty text. An
// item of exactly "-" is a separator.
using MenuTexts = std::array<std::array<std::string, kMenuItems + 1>, kMenuCount>;
// State words indexed like the texts: high byte the hot letter's 0-based
// position, low byte nonzero for a disabled item. Any nonzero word of a title
// disables the whole menu (Left and Right step over it).
using MenuStates = std::array<std::array<int, kMenuItems + 1>, kMenuCount>;

enum MenuAction : int {
  kMenuStart = 1,
  kMenuPoll = 3,
  kMenuAccepted = 4,
  kMenuClose = 5,
};


// Column of title m on the bar. A disabled title keeps its place.
int MenuTitleColumn(const MenuTexts& texts, int m);

// One step of the menu. menu (0-based) and item (1-based, 0 none) are where
// the highlight is, in and out. key is out: 0 when nothing happened, else
// kKeyEnter (an item chosen), kKeyEsc (close without a choice), kKeyF1 (help
// for the highlighted item) or a key the menu has no use for. action: see
// MenuAction; start with kMenuStart, go on with what comes back until key is
// Enter or Esc, then call once with kMenuClose.
void PullDownMenu(Console& con, MenuEngine& engine, const MenuTexts& texts,
                  const MenuStates& states, int& menu, int& item, int& key, int& action);
