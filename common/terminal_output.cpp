// Bringing the terminal up to date with the display block: the shared cell
// writer sends only the cells that differ from what the terminal shows.
// ncurses gives the terminal's description and its keys, and draws nothing.
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "common/cell_writer.h"
#include "common/terminal_state.h"

// ncurses last: term.h defines macros named like ordinary words.
#include <ncurses.h>
#include <term.h>

namespace {

// A tall cursor (half a cell or more) shows as a block, a short one as an
// underline: DECSCUSR 2 and 4, the steady forms.
int CursorShapeCode(const CursorState& cursor) {
  int height = cursor.stopLine - cursor.startLine + 1;
  return (cursor.startLine > cursor.stopLine || height >= 4) ? 2 : 4;
}

void ShowTooSmall(TerminalFrontend& t, const Console& con) {
  std::string notice = "Terminal too small: " + std::to_string(con.cols) + " x " +
                       std::to_string(con.rows) + " needed";
  if (static_cast<int>(notice.size()) > COLS) notice.resize(std::max(0, COLS));
  ForgetTerminal(t.writer);
  WriteAll(t.outFd, PenSgr(TerminalPen{}) + "\x1b[H\x1b[2J" + notice + t.writer.hideCursor);
}

}  // namespace

void SetUpColours(TerminalFrontend& t) {
  t.colourMode = ColourMode::kMono;
  t.colours = 0;
  if (has_colors() && start_color() != ERR && COLORS >= 8) {
    t.colours = COLORS;
    if (COLORS >= 16 && COLOR_PAIRS >= 128)
      t.colourMode = ColourMode::kSixteen;
    else if (COLOR_PAIRS >= 64)
      t.colourMode = ColourMode::kEight;
  }
  CellWriter& w = t.writer;
  w.mode = t.colourMode;
  w.rep = RepIsCsi(Capability("rep"));
  w.repAsciiOnly = RepAsciiOnly();
  // ncurses set the scrolling region to the whole screen on starting.
  t.autoMargins = tigetflag("am") > 0;
  if (std::string s = Capability("civis"); !s.empty()) w.hideCursor = s;
  if (std::string s = Capability("cnorm"); !s.empty()) w.showCursor = s;
}

void TerminalFrontend::Present(Console& con) {
  if (LINES < con.rows || COLS < con.cols) {
    if (!tooSmall) ShowTooSmall(*this, con);
    tooSmall = true;
    return;
  }
  if (tooSmall) ForgetTerminal(writer);
  tooSmall = false;
  writer.autoWrap = autoMargins && COLS == con.cols;
  // The pointer is drawn over the display, never into it.
  int pointer = PointerIndex(con, mouseSeen);
  std::string out;
  WriteCells(writer, con, pointer, out);
  WriteCursor(writer, con, pointer, out);
  int shape = CursorShapeCode(con.cursor);
  if (writer.cursorVisible == 1 && shape != shownShape && !cursorShapeFormat.empty()) {
    if (const char* s = tiparm(cursorShapeFormat.c_str(), shape)) out += s;
    shownShape = shape;
  }
  if (!out.empty()) WriteAll(outFd, out);
}

void TerminalFrontend::Bell(bool) {
  beep();
}
