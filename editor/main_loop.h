// The main editing loop: one key (or mouse action) per pass, dispatched by
// the command table, until Quit.
#pragma once

#include <string>

#include "common/console.h"

struct Editor;

struct LoopState {
  int shapeStart = 6, shapeStop = 7;
  // The screen too large for the display that was last told of (0 for
  // none), and its file.
  int toldScreen = 0;
  std::string toldFile;
};

// The cursor shape of the editing loop for a display class.
void ChooseCursorShape(int monitorType, int& startLine, int& stopLine);
// The buttons held now; when none, those pressed since the last look, at
// the place of the press.
MouseInfo ButtonsOrClicks(Console& con);
// Waits for the next key of the loop: a key, the left button (moves the
// cursor, code 1), the right button (F1), other buttons or a tap of Alt
// alone (Esc).
int NextLoopKey(Editor& ed);
void MainLoop(Editor& ed);
