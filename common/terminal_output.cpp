// Bringing the terminal up to date with the display block: only cells that
// differ from what the terminal already shows are handed to ncurses.
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "common/cp437.h"
#include "common/terminal_state.h"

// ncurses last: term.h defines macros named like ordinary words.
#include <ncurses.h>
#include <term.h>

namespace {

// PC colour numbers have blue in bit 0 and red in bit 2; ANSI the other way.
int AnsiColour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2) | (pc & 8); }

// Pair 0 is ncurses' own white on black, the colours it goes back to after
// every update: giving it to light grey on black, the usual attribute 7,
// spares a colour change around most text.
int PairIndex(ColourMode mode, int fg, int bg) {
  if (mode == ColourMode::kSixteen) return bg * 16 + (fg ^ 7);
  return bg * 8 + ((fg & 7) ^ 7);
}

void CellLook(const TerminalFrontend& t, uint8_t attr, attr_t& attrs, int& pair) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  attrs = (attr & 0x80) ? A_BLINK : A_NORMAL;
  pair = 0;
  switch (t.colourMode) {
    case ColourMode::kSixteen:
      pair = PairIndex(t.colourMode, fg, bg);
      break;
    case ColourMode::kEight:
      pair = PairIndex(t.colourMode, fg, bg);
      if (fg & 8) attrs |= A_BOLD;
      break;
    case ColourMode::kMono:
      if (bg != 0) attrs |= A_REVERSE;
      if (fg & 8) attrs |= A_BOLD;
      if (fg == 1 && bg == 0) attrs |= A_UNDERLINE;
      break;
  }
}

void PutCellGlyph(const TerminalFrontend& t, int row, int col, uint16_t cell) {
  attr_t attrs;
  int pair;
  CellLook(t, CellAttr(cell), attrs, pair);
  wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(CellChar(cell))), 0};
  cchar_t cc;
  setcchar(&cc, text, attrs, static_cast<short>(pair), nullptr);
  mvwadd_wch(stdscr, row, col, &cc);
}

// A tall cursor (half a cell or more) shows as a block, a short one as an
// underline: DECSCUSR 2 and 4, the steady forms.
int CursorShapeCode(const CursorState& cursor) {
  int height = cursor.stopLine - cursor.startLine + 1;
  return (cursor.startLine > cursor.stopLine || height >= 4) ? 2 : 4;
}

void ShowTooSmall(TerminalFrontend& t, const Console& con) {
  werase(stdscr);
  std::string notice = "Terminal too small: " + std::to_string(con.cols) + " x " +
                       std::to_string(con.rows) + " needed";
  if (static_cast<int>(notice.size()) > COLS) notice.resize(std::max(0, COLS));
  mvwaddstr(stdscr, 0, 0, notice.c_str());
  curs_set(0);
  t.shownVisible = 0;
  wnoutrefresh(stdscr);
  doupdate();
}

}  // namespace

void SetUpColours(TerminalFrontend& t) {
  t.colourMode = ColourMode::kMono;
  t.colours = 0;
  if (!has_colors() || start_color() == ERR || COLORS < 8) return;
  t.colours = COLORS;
  if (COLORS >= 16 && COLOR_PAIRS >= 128)
    t.colourMode = ColourMode::kSixteen;
  else if (COLOR_PAIRS >= 64)
    t.colourMode = ColourMode::kEight;
  else
    return;
  int fgCount = t.colourMode == ColourMode::kSixteen ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < fgCount; ++fg)
      if (int pair = PairIndex(t.colourMode, fg, bg); pair != 0)
          init_pair(static_cast<short>(pair), static_cast<short>(AnsiColour(fg)),
                  static_cast<short>(AnsiColour(bg)));
}

void TerminalFrontend::Present(Console& con) {
  if (LINES < con.rows || COLS < con.cols) {
    if (!tooSmall) ShowTooSmall(*this, con);
    tooSmall = true;
    shadowValid = false;
    return;
  }
  if (tooSmall || shadowRows != con.rows || shadowCols != con.cols) {
    tooSmall = false;
    shadowValid = false;
  }
  size_t count = static_cast<size_t>(con.rows) * con.cols;
  if (!shadowValid) {
    werase(stdscr);
    clearok(stdscr, TRUE);
    shadow.assign(count, 0);
    shadowRows = con.rows;
    shadowCols = con.cols;
  }
  // The pointer is drawn over the display, never into it.
  int pointer = -1;
  // Until the terminal has said where the mouse is there is no pointer to show.
  if (mouseSeen && MouseVisible(con) && con.mouseRow >= 1 && con.mouseRow <= con.rows && con.mouseCol >= 1 &&
      con.mouseCol <= con.cols)
    pointer = (con.mouseRow - 1) * con.cols + (con.mouseCol - 1);
  for (size_t i = 0; i < count && i < con.cells.size(); ++i) {
    uint16_t cell = con.cells[i];
    if (static_cast<int>(i) == pointer) cell = MakeCell(30, (CellAttr(cell) & 0xF0) | 0x0F);
    if (shadowValid && shadow[i] == cell) continue;
    shadow[i] = cell;
    PutCellGlyph(*this, static_cast<int>(i) / con.cols, static_cast<int>(i) % con.cols, cell);
  }
  shadowValid = true;

  bool visible = con.cursor.visible && con.cursor.row >= 1 && con.cursor.row <= con.rows &&
                 con.cursor.col >= 1 && con.cursor.col <= con.cols;
  if (visible) wmove(stdscr, con.cursor.row - 1, con.cursor.col - 1);
  if ((visible ? 1 : 0) != shownVisible) {
    curs_set(visible ? 1 : 0);
    shownVisible = visible ? 1 : 0;
  }
  wnoutrefresh(stdscr);
  doupdate();
  int shape = CursorShapeCode(con.cursor);
  if (visible && shape != shownShape && !cursorShapeFormat.empty()) {
    const char* s = tiparm(cursorShapeFormat.c_str(), shape);
    if (s) WriteAll(outFd, s);
    shownShape = shape;
  }
}

void TerminalFrontend::Bell(bool) {
  beep();
}
