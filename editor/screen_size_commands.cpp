/*
 * Changes or shows the size of the current screen's image. The display itself holds the image, so
 * a resize must move cells as well as store the new size.
 */
#include "editor/screen_size_commands.h"

#include <algorithm>

#include "editor/block_mark.h"
#include "editor/command_table.h"
#include "editor/link_table.h"
#include "editor/screen_library.h"
#include "editor/undo.h"
#include "editor/window_stack.h"

void MarkSize(Editor& ed) {
  const int current = ed.current;
  Rect block;
  if (!MarkBlockOfThree(ed, block, "Cannot start partial screen here", kMarkPartialScreen)) return;

  RecordUndo(ed, current);
  // The links inside the block come along; the others are dropped.
  std::vector<LinkEntry> links = LinksInRect(ed.links, ImageRect(ed, current), block);
  // The cells are copied before the area is cleared, and the links are picked out above while
  // ImageRect still gives the old place.
  CellBuffer cells;
  SaveRect(ed.con, block.top, block.left, block.bottom, block.right, cells);

  ed.screens[static_cast<size_t>(current)].size =
      SizeWord(block.bottom - block.top + 1, block.right - block.left + 1);
  ed.links = std::move(links);
  // Uses the size just stored: a block on rows 3 to 12, columns 11 to 50, moves to rows 8 to 17,
  // columns 21 to 60 on a 25 by 80 area.
  Rect image = ImageRect(ed, current);
  ClearEditArea(ed);
  RestoreRect(ed.con, image.top, image.left, image.bottom, image.right, cells);
  ed.changed = true;
}

void DisplaySize(Editor& ed) {
  Rect image = ImageRect(ed, ed.current);
  MarkBlock(ed, image, -1, kCmdDisplaySize);
}

void WidthToggle(Editor& ed) {
  // The width changes first because ClearEditArea and the stored size both depend on it.
  ed.width = ed.width == 80 ? 40 : 80;
  ClearEditArea(ed);
  ed.screens[static_cast<size_t>(ed.current)].size = SizeWord(ed.con.rows, ed.width);
}
