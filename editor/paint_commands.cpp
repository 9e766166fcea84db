/*
 * Colours or fills a block marked from the cursor. The undo step is recorded after marking
 * succeeds and before any cell is drawn, so it holds the old picture.
 */
#include "editor/paint_commands.h"

#include "editor/block_mark.h"
#include "editor/screen_library.h"
#include "editor/undo.h"

void Paint(Editor& ed) {
  Rect block{ed.cursorRow, ed.cursorCol, 0, 0};
  if (!MarkBlock(ed, block, 0, kMarkPaint)) return;
  RecordUndo(ed, ed.current);
  PaintRect(ed.con, block.top, block.left, block.bottom, block.right, ed.attr);
  ed.changed = true;
}

void Fill(Editor& ed) {
  // Both values are taken before marking starts, so MarkBlock has no influence on them.
  const int ch = CellAt(ed.con, ed.cursorRow, ed.cursorCol, false);
  const int attr = CellAt(ed.con, ed.cursorRow, ed.cursorCol, true);
  Rect block{ed.cursorRow, ed.cursorCol, 0, 0};
  if (!MarkBlock(ed, block, 0, kMarkFill)) return;
  RecordUndo(ed, ed.current);
  RemoveLinksMeetingRect(ed.links, ImageRect(ed, ed.current), block);
  FillRect(ed.con, block.top, block.left, block.bottom, block.right, attr, ch);
  ed.changed = true;
}
