// A screen made on more rows than the display has (or wider than the
// editing width) cannot be shown whole, and a store would cut it down. It is
// shown read-only: a word when it is entered, a beep for every key that
// would change it, and leaving it always works.
#pragma once

#include "editor/command_table.h"

struct Editor;

inline constexpr char kScreenTooLarge[] = "Screen is larger than the display";

// Whether the screen's image lies wholly on the display.
bool ImageFitsDisplay(const Editor& ed, int screen);
// Whether the current screen is read-only: larger than the display, or
// found damaged when it was loaded.
bool CurrentScreenReadOnly(const Editor& ed);
// Whether the command may change the current screen's cells, links, size or
// title, or set the unsaved-changes flag.
bool ChangesScreen(CommandId id);
// Whether the key is refused because it would change a current screen that
// is larger than the display (typing included).
bool RefusedOnLargeScreen(const Editor& ed, int code);
