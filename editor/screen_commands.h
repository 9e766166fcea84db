// Moving between the screens of the help file, adding, titling and
// clearing them. Every change of screen stores the current one first and
// then loads the next from the file.
#pragma once

struct Editor;

// Stores the current screen and loads target; stays on the current screen
// when the store fails (a given-up new screen lets the switch go on), and
// then returns false.
bool SwitchScreen(Editor& ed, int target);

void PreviousScreen(Editor& ed);  // PgUp
void NextScreen(Editor& ed);      // PgDn
void FirstScreen(Editor& ed);     // Ctrl+PgUp
void LastScreen(Editor& ed);      // Ctrl+PgDn
void JumpTo(Editor& ed);          // Alt+J
void AddNew(Editor& ed);          // Alt+N
void EditTitle(Editor& ed);       // Alt+T
void ClearEntire(Editor& ed);     // F2
