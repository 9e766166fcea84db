// The editor's in-memory picture of the help file being edited: the screen
// table, the current screen's link table and the editor state every command
// reads or changes. The image of the current screen is the display itself.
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
  FileDialogMemory fileDialog;
  WindowStack windows;  // dialogs' windows; empty whenever the main loop runs
};

// Sets the state as at start-up: titles blank, N 0, no file.
void InitLibrary(Editor& ed);
Rect ImageRect(const Editor& ed, int screen);
// Span of a link on the display: opening marker to closing marker.
struct Span {
  int row = 0, left = 0, right = 0;
};
Span LinkSpan(const Editor& ed, const LinkEntry& link, int screen);
// 1-based number of the first link whose span holds the cursor; 0 for none.
int LinkAtCursor(const Editor& ed, int screen);
bool SpanIntersectsRect(const Span& span, int row1, int col1, int row2, int col2);
void ResetLibrary(Editor& ed);
void AddScreen(Editor& ed);
void ClearEditArea(Editor& ed);
// Drops the links that do not fit the image with their markers, then sorts
// the rest by row and start column, as the file wants them.
void PruneAndSortLinks(std::vector<LinkEntry>& links, int height, int width);
