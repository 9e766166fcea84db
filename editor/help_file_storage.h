// Reading and writing the help file being edited.
#pragma once

#include <string>

struct Editor;

// Makes the named help file the editor's open file and reads its screen
// table; ".hlp" is appended to a name without a ".". Reports its own errors.
bool OpenHelpFile(Editor& ed, const std::string& name);
// Reads screen s of the open help file into the link table and onto the display.
void LoadScreen(Editor& ed, int s);
