// The one editor state object every command reads or changes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/files.h"
#include "common/help_format.h"
#include "editor/file_dialog.h"
#include "editor/undo.h"
#include "editor/window_stack.h"

struct Rect {
  int top = 1, left = 1, bottom = 1, right = 1;
};

// The one editor state object. Later command families add their own state
// here (clipboard, undo history, menu position, file dialog directory...).
struct Editor {
  explicit Editor(Console& console) : con(console) {}

  Console& con;
  Files files;

  std::array<ScreenEntry, kMaxScreens + 1> screens{};  // 1..255; [0] unused
  int screenCount = 0;                                  // N
  int current = 1;
  std::vector<LinkEntry> links;  // the current screen's, at most 255

  int cursorRow = 1;
  int cursorCol = 1;
  int attr = 7;
  int boxStyle = 1;
  bool changed = false;
  int rows = 25;   // R
  int width = 80;  // C
  std::string helpFileName;
  std::string ownHelpFile;
  bool mousePresent = false;
  bool quit = false;  // set by Quit: the main loop ends after this pass

  UndoHistory undo;
  int lastPickedChar = 2;  // where the character chart opens next
  FileDialogMemory fileDialog;
  int printRow = 9;  // the "Send output to" dialog's selected row
  WindowStack windows;  // dialogs' windows; empty whenever the main loop runs
};
