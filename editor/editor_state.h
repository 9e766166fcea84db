// The one editor state object, data only: what the commands read and
// change, grouped as the document being edited, the pen and cursor, and the
// memories kept from one command to the next. The operations on it live in
// their modules (screen_library, link_table, undo, window_stack, ...).
//
// A new command family's memory (the clipboard, the character picked last,
// the menu position) goes into the memories group as a record of plain
// data, beside the others here; its operations go into the family's module.
// Display rows (R) and the mouse are the console's: ed.con.rows and
// ed.con.mousePresent, never copied here.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/files.h"
#include "common/help_format.h"

struct Rect {
  int top = 1, left = 1, bottom = 1, right = 1;
};

// A snapshot of the screen being edited, and the history of them
// (editor/undo.h).
struct UndoSlot {
  CellBuffer display;
  std::vector<LinkEntry> links;
  bool changed = false;
  ScreenEntry entry;
};

struct UndoHistory {
  int screen = 0;  // the screen the history belongs to; 0 none
  int depth = 0;   // D
  int position = 0;  // p
  int top = 0;       // t
  std::vector<int> slotMap;     // D + 1 slot numbers
  std::vector<UndoSlot> slots;  // D + 1 snapshots
};

// Dialog windows open over the display (editor/window_stack.h).
constexpr int kMaxWindows = 10;

struct SavedWindow {
  int top = 0, left = 0, bottom = 0, right = 0;  // the saved area, shadow included
  CellBuffer cells;
};

struct WindowStack {
  int depth = 0;  // windows open, 0..kMaxWindows
  // Opens refused because the stack was full; their CloseWindow calls are
  // absorbed here so that the nesting of the others stays intact.
  int refused = 0;
  std::array<SavedWindow, kMaxWindows + 1> windows;  // 1..depth; [0] unused
};

// The file selection dialog's (editor/file_dialog.h), kept for as long as
// the editor runs.
struct FileDialogMemory {
  std::string directory;  // empty until the dialog has shown one
  std::string fieldText;  // the name field as it was left
  int fieldCursor = 18;
  bool rejected = false;  // a typed entry was rejected; cleared by the next Enter
};

// The clipboard (editor/clipboard.h): a rectangle of cells and the links
// inside it, kept from start-up to the end of the run, across screens and
// files.
struct ClipboardLink {
  // 1-based within the copied rectangle; the columns are those of the
  // link's markers, not of its text.
  int16_t row = 0;
  int16_t openCol = 0;
  int16_t closeCol = 0;
  int16_t target = 0;
};

struct Clipboard {
  bool full = false;  // false until the first Copy
  int height = 0, width = 0;
  CellBuffer cells;
  std::vector<ClipboardLink> links;  // at most 255
};

// What the menu engine keeps from one call to the next, for the editor's run.
struct MenuEngine {
  int lastMenu = 0;
  int lastItem = 0;
  // The current drop-down: 0 items when none is shown.
  int items = 0;
  int widest = 0;
  int left = 0, right = 0;  // columns of its highlight bar (L and R)
  CellBuffer bar;           // row 1 as it was before the menu opened
  CellBuffer under;         // the area under the drop-down
  int underTop = 0, underLeft = 0, underBottom = 0, underRight = 0;
  bool altWasDown = false;
  bool dragging = false;
  int mouseRow = 0, mouseCol = 0;
  bool open = false;
};

// The document as the main loop last waited on it: what a hang-up keeps
// (editor/recovery.h) when it comes in the middle of a command, whose
// dialogs cover the display.
struct SettledDocument {
  bool noted = false;
  std::string helpFileName;
  int current = 1;
  ScreenEntry entry;  // the current screen's
  std::vector<LinkEntry> links;
  bool changed = false;
  int width = 80;
  int rows = 25, cols = 80;
  CellBuffer display;
};

struct Editor {
  explicit Editor(Console& console) : con(console) {}

  Console& con;
  Files files;

  // The document: the help file being edited.
  std::array<ScreenEntry, kMaxScreens + 1> screens{};  // 1..255; [0] unused
  int screenCount = 0;                                  // N
  int current = 1;
  std::vector<LinkEntry> links;  // the current screen's, at most 255
  bool changed = false;          // the current screen has unsaved changes
  std::string helpFileName;      // empty while the file has no name
  // The help file as last read or written: a store into a file that has
  // since become another is refused.
  FileIdentity fileIdentity;
  std::vector<ScreenEntry> fileTable;
  // The screen that could not be read as the format says when it was
  // loaded: while current it is shown read-only and never stored. 0: none.
  int unreadableScreen = 0;
  int damagedScreen = 0;  // the screen the last report of damage names
  int width = 80;                // C, the editing width: 80 or 40

  // The pen and the cursor.
  int cursorRow = 1;
  int cursorCol = 1;
  int attr = 7;
  int boxStyle = 1;

  // Memories kept across commands.
  UndoHistory undo;
  int lastPickedChar = 2;  // where the character chart opens next
  FileDialogMemory fileDialog;
  Clipboard clipboard;
  MenuEngine menuEngine;
  int menuNumber = 0;  // the menu and item used last, reopened next time
  int menuItem = 0;
  int printRow = 9;  // the "Send output to" dialog's selected row
  WindowStack windows;  // dialogs' windows; empty whenever the main loop runs

  // The run.
  std::string ownHelpFile;
  SettledDocument settled;
  bool quit = false;  // set by Quit: the main loop ends after this pass
};
