#include "editor/screen_size_commands.h"

#include <algorithm>

#include "editor/block_mark.h"
#include "editor/command_table.h"
#include "editor/undo.h"
#include "editor/window_stack.h"

namespace {

// The links whose text and markers lie inside the block, in block
// coordinates; the others are dropped.
std::vector<LinkEntry> LinksInBlock(const Editor& ed, int current, const Rect& block) {
  std::vector<LinkEntry> kept;
  for (const LinkEntry& l : ed.links) {
    Span s = LinkSpan(ed, l, current);
    if (s.row < block.top || s.row > block.bottom || s.left < block.left || s.right > block.right)
      continue;
    LinkEntry moved = l;
    moved.row = static_cast<int16_t>(s.row - block.top + 1);
    // The text starts one column right of the opening marker and ends one
    // left of the closing one.
    moved.startCol = static_cast<int16_t>(s.left + 1 - block.left + 1);
    moved.endCol = static_cast<int16_t>(s.right - 1 - block.left + 1);
    kept.push_back(moved);
  }
  return kept;
}

}  // namespace

void MarkSize(Editor& ed) {
  const int current = ed.current;
  if (ed.cursorRow + 2 > ed.rows) {
    MessageBox(ed, "Cannot start partial screen here");
    return;
  }
  // On the last two columns the block starts further left, so that it still
  // has its three columns.
  Rect block{ed.cursorRow, std::min(ed.cursorCol, ed.width - 2), 0, 0};
  int result = 0;
  do {
    result = MarkRect(ed, block, 2, kCmdMarkSize);
  } while (result != kKeyEnter && result != kKeyEsc);
  if (result == kKeyEsc) return;

  int request = kUndoRecord;
  UndoStep(ed, request, current);
  std::vector<LinkEntry> links = LinksInBlock(ed, current, block);
  CellBuffer cells;
  SaveRect(ed.con, block.top, block.left, block.bottom, block.right, cells);

  ed.screens[static_cast<size_t>(current)].size =
      SizeWord(block.bottom - block.top + 1, block.right - block.left + 1);
  ed.links = std::move(links);
  Rect image = ImageRect(ed, current);
  ClearEditArea(ed);
  RestoreRect(ed.con, image.top, image.left, image.bottom, image.right, cells);
  ed.changed = true;
}

void DisplaySize(Editor& ed) {
  Rect image = ImageRect(ed, ed.current);
  int result = 0;
  do {
    result = MarkRect(ed, image, -1, kCmdDisplaySize);
  } while (result != kKeyEnter && result != kKeyEsc);
}
