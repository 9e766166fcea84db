// The screen picker of Jump To: every screen but the current one, by number
// and title, in the list picker.
#pragma once

#include <string>

struct Editor;

// Returns the chosen screen, or 0 when cancelled or when the file has only
// one screen.
int PickScreen(Editor& ed, int current);
// The entry of screen s: its number, a blank and its title, padded to 24.
std::string ScreenPickerEntry(const Editor& ed, int s);
