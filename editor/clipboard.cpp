#include "editor/clipboard.h"

#include <algorithm>

#include "editor/block_mark.h"
#include "editor/command_table.h"
#include "editor/context_help.h"
#include "editor/screen_library.h"
#include "editor/undo.h"
#include "editor/window_stack.h"

void CopyToClipboard(Editor& ed) {
  const int current = ed.current;
  Rect block{ed.cursorRow, ed.cursorCol, 0, 0};
  if (!MarkBlock(ed, block, 0, kMarkCopy)) return;
  Clipboard& clip = ed.clipboard;
  SaveRect(ed.con, block.top, block.left, block.bottom, block.right, clip.cells);
  clip.full = true;
  clip.height = block.bottom - block.top + 1;
  clip.width = block.right - block.left + 1;
  clip.links.clear();
  for (const LinkEntry& l : LinksInRect(ed.links, ImageRect(ed, current), block))
    clip.links.push_back(ClipboardLink{l.row, static_cast<int16_t>(l.startCol - 1),
                                       static_cast<int16_t>(l.endCol + 1), l.target});
}

void PasteClipboard(Editor& ed) {
  const int current = ed.current;
  const Clipboard& clip = ed.clipboard;
  if (!clip.full) return;
  const int top = ed.cursorRow, left = ed.cursorCol;
  const int bottom = top + clip.height - 1, right = left + clip.width - 1;
  if (bottom > ed.con.rows || right > ed.width) {
    MessageBox(ed, "Clipboard will not fit here");
    return;
  }
  RecordUndo(ed, current);
  RestoreRect(ed.con, top, left, bottom, right, clip.cells);
  ed.changed = true;

  const Rect image = ImageRect(ed, current);
  const Rect pasted{top, left, bottom, right};
  RemoveLinksMeetingRect(ed.links, image, pasted);
  int g = static_cast<int>(clip.links.size());
  if (g == 0) return;
  const int onScreen = static_cast<int>(ed.links.size());
  if (g + onScreen > kMaxLinks) {
    MessageBox(ed, "Too many hyperlinks - excess ignored");
    g = kMaxLinks - onScreen;
  }
  for (int i = 0; i < g; ++i) {
    const ClipboardLink& c = clip.links[static_cast<size_t>(i)];
    if (c.target == current) {
      MessageBox(ed, "Hyperlink ignored");
      continue;
    }
    const LinkEntry inClipboard{c.row, static_cast<int16_t>(c.openCol + 1),
                                static_cast<int16_t>(c.closeCol - 1), c.target};
    InsertLink(ed.links, LinkIntoImage(image, pasted, inClipboard));
  }
}

void ShowClipboard(Editor& ed) {
  Console& con = ed.con;
  const Clipboard& clip = ed.clipboard;
  if (clip.width > ed.width) {
    MessageBox(ed, "Clipboard wider than 40 columns");
    return;
  }
  CursorState cursor = SaveCursor(con);
  SetCursorVisible(con, false);
  HideMouse(con);
  CellBuffer saved;
  // The whole width: a 40-column editing area also has its shaded half redrawn.
  SaveRect(con, 1, 1, ed.con.rows, con.cols, saved);
  ClearEditArea(ed);
  if (clip.full) {
    int top = (ed.con.rows - clip.height) / 2 + 1;
    int left = (ed.width - clip.width) / 2 + 1;
    RestoreRect(con, top, left, top + clip.height - 1, left + clip.width - 1, clip.cells);
  }
  ShowMouse(con);
  for (;;) {
    KeyOrClick k = WaitKeyOrClick(con);
    if (k.code != kClickRight) break;
    ShowContextHelp(ed, CommandHelp(kCmdShowClipboard));
  }
  FlushMouseClicks(con);
  HideMouse(con);
  RestoreRect(con, 1, 1, ed.con.rows, con.cols, saved);
  RestoreCursor(con, cursor);
}

void DropClipboardLinks(Clipboard& clipboard) { clipboard.links.clear(); }
