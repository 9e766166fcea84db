#include "common/cell_writer.h"

#include <cstdlib>

#include "common/cp437.h"

namespace {

void AddCode(std::string& codes, int code) {
  if (!codes.empty()) codes += ';';
  codes += std::to_string(code);
}

std::string Cup(int row, int col) {
  if (col == 1) return row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row) + "H";
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

std::string Forward(int n) { return n == 1 ? "\x1b[C" : "\x1b[" + std::to_string(n) + "C"; }

uint16_t Wanted(const Console& con, int pointer, int index) {
  uint16_t cell = con.cells[static_cast<size_t>(index)];
  return index == pointer ? PointerCell(cell) : cell;
}

// The cheapest way to (row, col) from where the cursor stands: an absolute
// move, a carriage return, a backspace, a move forward, or the cells in between written
// again when they are already right and in the current pen. Never a line
// feed: a scrolling region the shell left would scroll.
void MoveTo(CellWriter& w, const Console& con, int pointer, int row, int col, std::string& out) {
  if (w.row == row && w.col == col) return;
  std::string best = Cup(row, col);
  if (w.row == row) {
    if (col == 1) {
      best = "\r";
    } else if (col == w.col - 1) {
      best = "\b";
    } else if (col < w.col) {
      std::string back = "\r" + Forward(col - 1);
      if (back.size() < best.size()) best = back;
    } else {
      std::string forward = Forward(col - w.col);
      if (forward.size() < best.size()) best = forward;
      if (w.penKnown) {
        std::string again;
        for (int c = w.col; c < col; ++c) {
          uint16_t cell = Wanted(con, pointer, (row - 1) * con.cols + (c - 1));
          if (PenFor(w.mode, CellAttr(cell)) != w.pen) {
            again = best;
            break;
          }
          again += Cp437ToUtf8(CellChar(cell));
          if (again.size() >= best.size()) break;
        }
        if (again.size() < best.size()) best = again;
      }
    }
  }
  out += best;
  w.row = row;
  w.col = col;
  w.wrapRow = 0;
}

void SetPen(CellWriter& w, const TerminalPen& pen, std::string& out) {
  if (!w.penKnown) out += PenSgr(pen);
  else out += PenChange(w.pen, pen);
  w.pen = pen;
  w.penKnown = true;
}

}  // namespace

bool RepIsCsi(const std::string& capability) {
  return capability.find("\x1b[") != std::string::npos && capability.back() == 'b';
}

bool RepAsciiOnly() { return std::getenv("TMUX") != nullptr; }

TerminalPen PenFor(ColourMode mode, uint8_t attr) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  TerminalPen pen;
  pen.blink = (attr & 0x80) != 0;
  switch (mode) {
    case ColourMode::kSixteen:
      pen.fg = (fg & 8 ? 90 : 30) + kPcToAnsi[fg & 7];
      pen.bg = 40 + kPcToAnsi[bg];
      break;
    case ColourMode::kEight:
      pen.fg = 30 + kPcToAnsi[fg & 7];
      pen.bg = 40 + kPcToAnsi[bg];
      pen.bold = (fg & 8) != 0;
      break;
    case ColourMode::kMono:
      pen.reverse = bg != 0;
      pen.bold = (fg & 8) != 0;
      pen.underline = fg == 1 && bg == 0;
      break;
  }
  return pen;
}

std::string PenSgr(const TerminalPen& pen) {
  std::string codes = "0";
  if (pen.bold) AddCode(codes, 1);
  if (pen.underline) AddCode(codes, 4);
  if (pen.reverse) AddCode(codes, 7);
  if (pen.fg) AddCode(codes, pen.fg);
  if (pen.bg) AddCode(codes, pen.bg);
  if (pen.blink) AddCode(codes, 5);
  return "\x1b[" + codes + "m";
}

std::string PenChange(const TerminalPen& from, const TerminalPen& to) {
  if (from == to) return "";
  std::string codes;
  if (from.bold != to.bold) AddCode(codes, to.bold ? 1 : 22);
  if (from.underline != to.underline) AddCode(codes, to.underline ? 4 : 24);
  if (from.reverse != to.reverse) AddCode(codes, to.reverse ? 7 : 27);
  if (from.fg != to.fg) AddCode(codes, to.fg ? to.fg : 39);
  if (from.bg != to.bg) AddCode(codes, to.bg ? to.bg : 49);
  if (from.blink != to.blink) AddCode(codes, to.blink ? 5 : 25);
  std::string change = "\x1b[" + codes + "m";
  std::string reset = PenSgr(to);
  return reset.size() < change.size() ? reset : change;
}

uint16_t PointerCell(uint16_t cell) {
  return MakeCell(30, static_cast<uint8_t>((CellAttr(cell) & 0xF0) | 0x0F));
}

int PointerIndex(const Console& con, bool mouseSeen) {
  if (!mouseSeen || !MouseVisible(con) || con.mouseRow < 1 || con.mouseRow > con.rows ||
      con.mouseCol < 1 || con.mouseCol > con.cols)
    return -1;
  return (con.mouseRow - 1) * con.cols + (con.mouseCol - 1);
}

void ForgetTerminal(CellWriter& w) {
  w.shownValid = false;
  w.penKnown = false;
  w.row = 0;
  w.wrapRow = 0;
  w.cursorVisible = -1;
}

void TakeShownCells(CellWriter& w, const CellBuffer& cells, int rows, int cols) {
  ForgetTerminal(w);
  w.shown = cells;
  w.rows = rows;
  w.cols = cols;
  w.shownValid = true;
}

void WriteCells(CellWriter& w, const Console& con, int pointer, std::string& out) {
  size_t count = static_cast<size_t>(con.rows) * static_cast<size_t>(con.cols);
  if (con.cells.size() < count) return;
  // A wrap held back since the last update is not counted on: what else
  // reached the terminal meanwhile is not known here.
  w.wrapRow = 0;
  if (!w.shownValid || w.rows != con.rows || w.cols != con.cols || w.shown.size() != count) {
    // From a cleared screen: erased cells look like blanks in light grey on
    // black, the display's own blank.
    SetPen(w, PenFor(w.mode, 0x07), out);
    out += "\x1b[H\x1b[2J";
    w.row = 1;
    w.col = 1;
    w.shown.assign(count, MakeCell(' ', 0x07));
    w.rows = con.rows;
    w.cols = con.cols;
    w.shownValid = true;
  }
  for (int row = 1; row <= con.rows; ++row) {
    int base = (row - 1) * con.cols;
    for (int col = 1; col <= con.cols;) {
      uint16_t cell = Wanted(con, pointer, base + col - 1);
      if (w.shown[static_cast<size_t>(base + col - 1)] == cell) {
        ++col;
        continue;
      }
      // A glyph goes on from the end of the row above by itself; a pen
      // change leaves that as it is.
      if (col == 1 && w.autoWrap && w.wrapRow == row) {
        w.row = row;
        w.col = 1;
      }
      w.wrapRow = 0;
      MoveTo(w, con, pointer, row, col, out);
      SetPen(w, PenFor(w.mode, CellAttr(cell)), out);
      // The cells that change to the same glyph go out as one run.
      int run = 1;
      while (col + run <= con.cols && Wanted(con, pointer, base + col + run - 1) == cell &&
             w.shown[static_cast<size_t>(base + col + run - 1)] != cell)
        ++run;
      std::string glyph = Cp437ToUtf8(CellChar(cell));
      // A repeat that stops just before the last column is taken by some
      // emulators as one that filled the row: the last glyph of such a run
      // goes out by itself.
      bool lastByItself = col + run == con.cols;
      int repeats = run - 1 - (lastByItself ? 1 : 0);
      std::string repeat = "\x1b[" + std::to_string(repeats) + "b";
      if (w.rep && (!w.repAsciiOnly || glyph.size() == 1) && repeats > 0 &&
          repeat.size() < glyph.size() * static_cast<size_t>(repeats)) {
        out += glyph + repeat;
        if (lastByItself) out += glyph;
      } else {
        for (int i = 0; i < run; ++i) out += glyph;
      }
      for (int i = 0; i < run; ++i) w.shown[static_cast<size_t>(base + col - 1 + i)] = cell;
      col += run;
      w.col = col;
      // Past the last column the terminal holds the wrap back: where the
      // cursor then stands differs between terminals, but the next glyph
      // goes to the next row's start.
      if (col > con.cols) {
        w.row = 0;
        if (w.autoWrap && row < con.rows) w.wrapRow = row + 1;
      }
    }
  }
}

void WriteCursor(CellWriter& w, const Console& con, int pointer, std::string& out) {
  bool visible = con.cursor.visible && con.cursor.row >= 1 && con.cursor.row <= con.rows &&
                 con.cursor.col >= 1 && con.cursor.col <= con.cols;
  if (visible) MoveTo(w, con, pointer, con.cursor.row, con.cursor.col, out);
  if ((visible ? 1 : 0) != w.cursorVisible) {
    out += visible ? w.showCursor : w.hideCursor;
    w.cursorVisible = visible ? 1 : 0;
  }
}
