// Undo and redo: a short history of whole-screen snapshots of the screen
// being edited. The history belongs to one screen; a request for another
// screen discards it.
#pragma once

struct Editor;

enum UndoRequest : int {
  kUndoRecord = 1,
  kUndoBack = 2,
  kUndoRedo = 3,
  kUndoCanUndo = 4,
  kUndoCanRedo = 5,
};

// How many steps fit: 10, or 7 with more than 25 display rows. Memory is not
// scarce on this host, so the free-memory part of the rule never bites.
int UndoDepth(int rows);

// request is in/out: requests 4 and 5 answer 1 or 0 through it.
void UndoStep(Editor& ed, int& request, int screen);
// Request 1: the screen as it is, before a command changes it.
void RecordUndo(Editor& ed, int screen);

// Requests 4 and 5 for the current screen, asked without discarding a
// history that belongs to another screen (which UndoStep would do).
bool UndoAvailable(const Editor& ed);
bool RedoAvailable(const Editor& ed);

// F9 and Shift+F9 of the main loop. A step taken marks the screen changed:
// it may have been stored since the step was recorded, so the flag that
// comes back could wrongly call it unchanged.
void UndoKey(Editor& ed);
void RedoKey(Editor& ed);
