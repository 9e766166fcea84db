#include "screen_library.h"

#include <utility>

void InitLibrary(Editor& ed) {
  ResetLibrary(ed);
  ed.screenCount = 0;
  ed.current = 1;
  ed.links.clear();
  ed.helpFileName.clear();
  ed.changed = false;
}

Rect ImageRect(const Editor& ed, int screen) {
  const ScreenEntry& e = ed.screens[static_cast<size_t>(screen)];
  int h = e.Height();
  int w = e.Width();
  Rect r;
  r.top = (ed.rows - h) / 2 + 1;
  r.left = (ed.width - w) / 2 + 1;
  r.bottom = r.top + h - 1;
  r.right = r.left + w - 1;
  return r;
}

Span LinkSpan(const Editor& ed, const LinkEntry& link, int screen) {
  Rect r = ImageRect(ed, screen);
  return Span{link.row + r.top - 1, link.startCol + r.left - 2, link.endCol + r.left};
}

int LinkAtCursor(const Editor& ed, int screen) {
  for (size_t i = 0; i < ed.links.size(); ++i) {
    Span s = LinkSpan(ed, ed.links[i], screen);
    if (s.row == ed.cursorRow && ed.cursorCol >= s.left && ed.cursorCol <= s.right)
      return static_cast<int>(i) + 1;
  }
  return 0;
}

bool SpanIntersectsRect(const Span& span, int row1, int col1, int row2, int col2) {
  return span.row >= row1 && span.row <= row2 && span.left <= col2 && span.right >= col1;
}

void ResetLibrary(Editor& ed) {
  for (ScreenEntry& e : ed.screens) e = BlankScreenEntry();
}

void AddScreen(Editor& ed) {
  // Callers refuse the 256th screen; the table has no room for it either way.
  if (ed.screenCount >= kMaxScreens) return;
  ++ed.screenCount;
  ScreenEntry& e = ed.screens[static_cast<size_t>(ed.screenCount)];
  e.size = SizeWord(ed.rows, ed.width);
  e.linkBytes = 0;
  ed.links.clear();
  ed.current = ed.screenCount;
}

void ClearEditArea(Editor& ed) {
  if (ed.width == 40) {
    FillRect(ed.con, 1, 1, ed.rows, 40, 7, ' ');
    FillRect(ed.con, 1, 41, ed.rows, 80, 8, 177);
  } else {
    FillRect(ed.con, 1, 1, ed.rows, 80, 7, ' ');
  }
}

void PruneAndSortLinks(std::vector<LinkEntry>& links, int height, int width) {
  std::vector<LinkEntry> kept;
  for (const LinkEntry& l : links)
    if (!(l.row < 1 || l.row > height || l.startCol < 2 || l.endCol > width - 1))
      kept.push_back(l);
  auto key = [](const LinkEntry& l) { return l.row * 256 + l.startCol; };
  for (size_t i = 0; i + 1 < kept.size(); ++i)
    for (size_t j = i + 1; j < kept.size(); ++j)
      if (key(kept[j]) < key(kept[i])) std::swap(kept[i], kept[j]);
  links = std::move(kept);
}
