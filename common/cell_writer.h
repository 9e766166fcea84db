// Turning display cells into terminal output, for every program that shows
// them on a terminal: the pen each PC attribute stands for on a 16-colour,
// 8-colour or monochrome terminal, the mouse pointer drawn over a cell, and
// the update that sends only the cells that changed, with the cheapest moves
// and colour changes.
#pragma once

#include <cstdint>
#include <string>

#include "common/console.h"

enum class ColourMode { kMono, kEight, kSixteen };

// PC colours have blue in bit 0 and red in bit 2, ANSI the other way round;
// the table is its own inverse.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The terminal's graphic rendition. Colours are SGR parameters (30-37 or
// 90-97, 40-47), 0 for the terminal's own colour.
struct TerminalPen {
  int fg = 0, bg = 0;
  bool bold = false, underline = false, blink = false, reverse = false;
  bool operator==(const TerminalPen&) const = default;
};

// A PC attribute on a terminal of that kind: bright foregrounds as bold
// where there are only 8 colours; on a monochrome one the PC's own
// monochrome rules (a background reversed, bright bold, blue underlined).
TerminalPen PenFor(ColourMode mode, uint8_t attr);
// The SGR that sets the pen from scratch.
std::string PenSgr(const TerminalPen& pen);
// The shortest SGR from one pen to the other: only what differs, or a reset
// and the new pen where that is shorter. Empty when they are the same.
std::string PenChange(const TerminalPen& from, const TerminalPen& to);

// The mouse pointer over a cell: character 30 in bright white over the
// cell's background.
uint16_t PointerCell(uint16_t cell);
// The display cell the pointer covers, or -1: none before the terminal has
// reported the mouse (mouseSeen), while it is hidden, or off the display.
int PointerIndex(const Console& con, bool mouseSeen);

// Whether a terminfo rep string is the ECMA-48 form, the only one of use:
// the glyphs go out as UTF-8, which terminfo's one-byte parameter cannot
// carry.
bool RepIsCsi(const std::string& capability);
// Inside tmux the terminal type may still name the terminal outside, whose
// rep tmux takes for ASCII glyphs only.
bool RepAsciiOnly();

// What the terminal is known to show, and how to talk to it.
struct CellWriter {
  ColourMode mode = ColourMode::kSixteen;
  bool rep = false;  // the terminal repeats a character on CSI n b
  bool repAsciiOnly = false;  // ... but only an ASCII one
  // The terminal is as wide as the display, a glyph written past its last
  // column goes to the start of the next row, and the scrolling region is
  // the whole screen: a row can follow the one above without a move.
  bool autoWrap = false;
  std::string hideCursor = "\x1b[?25l";
  std::string showCursor = "\x1b[?25h";

  CellBuffer shown;  // valid only while shownValid; the pointer drawn in
  int rows = 0, cols = 0;
  bool shownValid = false;  // false: the next update clears and draws everything
  TerminalPen pen;
  bool penKnown = false;
  int row = 0, col = 0;  // where the terminal's cursor stands; row 0 when not known
  // With autoWrap, right after the last column was written: the row whose
  // first cell the next glyph goes to, though the cursor shows elsewhere. 0
  // otherwise.
  int wrapRow = 0;
  int cursorVisible = -1;  // -1 when not known
};

// Something else has written to the terminal: nothing of it is known any
// more, and the next update draws everything.
void ForgetTerminal(CellWriter& w);
// The terminal shows these cells already (the cursor and pen still unknown).
void TakeShownCells(CellWriter& w, const CellBuffer& cells, int rows, int cols);
// Appends what brings the terminal to the display's cells, with the pointer
// drawn over the cell `pointer` (-1 for none).
void WriteCells(CellWriter& w, const Console& con, int pointer, std::string& out);
// Appends what puts the terminal's cursor where the display's is, shown or
// hidden as it is.
void WriteCursor(CellWriter& w, const Console& con, int pointer, std::string& out);
