#include "editor/paint_commands.h"

#include "editor/block_mark.h"
#include "editor/screen_library.h"
#include "editor/undo.h"

namespace {

// Marks a block from the cursor; false when the author cancels.
bool MarkBlock(Editor& ed, CommandId mode, Rect& block) {
  block = Rect{ed.cursorRow, ed.cursorCol, 0, 0};
  int result = 0;
  do {
    result = MarkRect(ed, block, 0, mode);
  } while (result != kKeyEnter && result != kKeyEsc);
  return result == kKeyEnter;
}

void RecordUndo(Editor& ed) {
  int request = kUndoRecord;
  UndoStep(ed, request, ed.current);
}

}  // namespace

void Paint(Editor& ed) {
  Rect block;
  if (!MarkBlock(ed, kMarkPaint, block)) return;
  RecordUndo(ed);
  PaintRect(ed.con, block.top, block.left, block.bottom, block.right, ed.attr);
  ed.changed = true;
}

void Fill(Editor& ed) {
  const int ch = CellAt(ed.con, ed.cursorRow, ed.cursorCol, false);
  const int attr = CellAt(ed.con, ed.cursorRow, ed.cursorCol, true);
  Rect block;
  if (!MarkBlock(ed, kMarkFill, block)) return;
  RecordUndo(ed);
  RemoveLinksMeetingRect(ed.links, ImageRect(ed, ed.current), block);
  FillRect(ed.con, block.top, block.left, block.bottom, block.right, attr, ch);
  ed.changed = true;
}
