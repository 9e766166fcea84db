// Open, Save and Quit: the commands that guard and store the help file.
#pragma once

struct Editor;

void OpenCommand(Editor& ed);  // Alt+O
void SaveCommand(Editor& ed);  // Alt+S
// File New: an empty help file of one screen with no name, after the save
// question when there are unsaved changes.
void NewHelpFile(Editor& ed);
// File Save As: the file under a new name; a file with no name yet goes
// through Save (Alt+S), which asks for one.
void SaveAsCommand(Editor& ed);
