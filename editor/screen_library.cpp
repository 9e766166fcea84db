/*
 * Keeps the table of screens and works out where a screen's image lies from its stored size, the
 * display rows and ed.width. Screens are numbered from 1 and the numbers serve directly as table
 * indexes.
 */
#include "screen_library.h"

void InitLibrary(Editor& ed) {
  ResetLibrary(ed);
  ed.screenCount = 0;
  ed.current = 1;
  ed.links.clear();
  ed.helpFileName.clear();
  ed.changed = false;
}

// Centres the image: 10 by 40 on a 25 by 80 area gives rows 8 to 17 and columns 21 to 60. An odd
// gap leaves its extra row below or its extra column to the right.
Rect ImageRect(const Editor& ed, int screen) {
  const ScreenEntry& e = ed.screens[static_cast<size_t>(screen)];
  int h = e.Height();
  int w = e.Width();
  Rect r;
  r.top = (ed.con.rows - h) / 2 + 1;
  r.left = (ed.width - w) / 2 + 1;
  r.bottom = r.top + h - 1;
  r.right = r.left + w - 1;
  return r;
}

Rect EditingArea(const Editor& ed) { return Rect{1, 1, ed.con.rows, ed.width}; }

Span LinkSpan(const Editor& ed, const LinkEntry& link, int screen) {
  return LinkSpan(ImageRect(ed, screen), link);
}

int LinkAtCursor(const Editor& ed, int screen) {
  return LinkAt(ed.links, ImageRect(ed, screen), ed.cursorRow, ed.cursorCol);
}

// Leaves screenCount, current and links alone; InitLibrary sets those itself.
void ResetLibrary(Editor& ed) {
  for (ScreenEntry& e : ed.screens) e = BlankScreenEntry();
  ed.unreadableScreen = 0;
}

void AddScreen(Editor& ed) {
  // Callers refuse the 256th screen; the table has no room for it either way.
  if (ed.screenCount >= kMaxScreens) return;
  ++ed.screenCount;
  ScreenEntry& e = ed.screens[static_cast<size_t>(ed.screenCount)];
  e.size = SizeWord(ed.con.rows, ed.width);
  e.linkBytes = 0;
  ed.links.clear();
  ed.current = ed.screenCount;
}

void ClearEditArea(Editor& ed) {
  if (ed.width == 40) {
    FillRect(ed.con, 1, 1, ed.con.rows, 40, 7, ' ');
    FillRect(ed.con, 1, 41, ed.con.rows, 80, 8, 177);
  } else {
    FillRect(ed.con, 1, 1, ed.con.rows, 80, 7, ' ');
  }
}

