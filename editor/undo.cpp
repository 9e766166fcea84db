/*
 * Keeps snapshots of one screen in a row of slots: position is where the next one goes, top is the
 * end of what redo can reach. Recording stores the display before an edit and moves on; an undo
 * from the newest end also stores the present display, so that redo can return to it. UndoStep
 * first makes sure the history belongs to the screen asked about.
 */
#include "editor/undo.h"

#include <algorithm>

#include "editor/editor_state.h"

int UndoDepth(int rows) { return rows > 25 ? 7 : 10; }

namespace {

bool CanUndo(const UndoHistory& h) { return h.position > 0; }
bool CanRedo(const UndoHistory& h) { return h.position < h.depth && h.position < h.top; }

void StartHistory(Editor& ed, int screen) {
  UndoHistory& h = ed.undo;
  h.depth = UndoDepth(ed.con.rows);
  h.screen = screen;
  h.position = 0;
  h.top = 0;
  // One slot more than the depth, for the display as it stood before the first undo.
  h.slots.assign(static_cast<size_t>(h.depth + 1), UndoSlot{});
  h.slotMap.resize(static_cast<size_t>(h.depth + 1));
  for (int i = 0; i <= h.depth; ++i) h.slotMap[static_cast<size_t>(i)] = i;
}

void StoreState(Editor& ed) {
  UndoHistory& h = ed.undo;
  if (h.position == h.depth + 1) {
    // With depth 10 and position 11 the map 0, 1 ... 10 becomes 1 ... 10, 0: the oldest snapshot's
    // slot is reused for the newest, and no snapshot is copied.
    std::rotate(h.slotMap.begin(), h.slotMap.begin() + 1, h.slotMap.end());
    h.position = h.depth;
  }
  UndoSlot& slot = h.slots[static_cast<size_t>(h.slotMap[static_cast<size_t>(h.position)])];
  SaveRect(ed.con, 1, 1, ed.con.rows, ed.width, slot.display);
  slot.links = ed.links;
  slot.changed = ed.changed;
  slot.entry = ed.screens[static_cast<size_t>(ed.current)];
}

// Only the size word and the title come back: the rest of the record says
// where the screen lies in the help file, which undo does not change.
void PutBack(Editor& ed) {
  UndoHistory& h = ed.undo;
  const UndoSlot& slot =
      h.slots[static_cast<size_t>(h.slotMap[static_cast<size_t>(h.position)])];
  RestoreRect(ed.con, 1, 1, ed.con.rows, ed.width, slot.display);
  ed.links = slot.links;
  ed.changed = slot.changed;
  ScreenEntry& e = ed.screens[static_cast<size_t>(ed.current)];
  e.size = slot.entry.size;
  e.title = slot.entry.title;
}

}  // namespace

void UndoStep(Editor& ed, int& request, int screen) {
  UndoHistory& h = ed.undo;
  if (screen <= 0 || screen != h.screen) {
    h.screen = 0;
    h.slots.clear();
    h.slotMap.clear();
    h.position = 0;
    h.top = 0;
    if (screen <= 0) {
      if (request == kUndoCanUndo || request == kUndoCanRedo) request = 0;
      return;
    }
    StartHistory(ed, screen);
  }
  switch (request) {
    case kUndoRecord:
      StoreState(ed);
      ++h.position;
      // Recording after an undo cuts off the redo steps beyond this point.
      h.top = h.position;
      break;
    case kUndoBack:
      if (!CanUndo(h)) {
        Beep(ed.con);
        break;
      }
      // At the newest end the display may not be in a slot yet. From position 11 with depth 10,
      // storing moves position to 10, and the step below lands on 9, the last recorded state.
      if (h.top == h.position) {
        StoreState(ed);
        // Storing may have dropped the oldest slot and moved p down.
        h.top = h.position;
      }
      --h.position;
      PutBack(ed);
      break;
    case kUndoRedo:
      if (!CanRedo(h)) {
        Beep(ed.con);
        break;
      }
      ++h.position;
      PutBack(ed);
      break;
    case kUndoCanUndo:
      request = CanUndo(h) ? 1 : 0;
      break;
    case kUndoCanRedo:
      request = CanRedo(h) ? 1 : 0;
      break;
    default:
      break;
  }
}

void RecordUndo(Editor& ed, int screen) {
  int request = kUndoRecord;
  UndoStep(ed, request, screen);
}

bool UndoAvailable(const Editor& ed) {
  const UndoHistory& h = ed.undo;
  return ed.current > 0 && h.screen == ed.current && CanUndo(h);
}

bool RedoAvailable(const Editor& ed) {
  const UndoHistory& h = ed.undo;
  return ed.current > 0 && h.screen == ed.current && CanRedo(h);
}

namespace {

void KeyStep(Editor& ed, int ask, int request) {
  // This call overwrites ask with 1 or 0. The next one runs either way, so that a key with nothing
  // to undo or redo still beeps on a current screen.
  UndoStep(ed, ask, ed.current);
  UndoStep(ed, request, ed.current);
  if (ask == 1) ed.changed = true;
}

}  // namespace

void UndoKey(Editor& ed) { KeyStep(ed, kUndoCanUndo, kUndoBack); }
void RedoKey(Editor& ed) { KeyStep(ed, kUndoCanRedo, kUndoRedo); }
