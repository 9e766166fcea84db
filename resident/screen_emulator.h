// The emulation of the shell's screen (libvterm), fed with the same output as
// the real terminal, so that the screen can be read back and repainted.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/console.h"
#include "resident/output_scanner.h"

struct VTerm;
struct VTermScreen;
struct VTermState;

struct ScreenEmulator {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  int rows = 0;
  int cols = 0;
  bool cursorVisible = true;
  bool altScreen = false;
  int lastColumnRow = -1;  // the row of a glyph just written in the last column, the cursor still on it

  // Plain text that scrolls off the screen is cut before libvterm sees it
  // (off only to compare the two).
  bool cutText = true;
  size_t pieceLimit = 16384;  // the most libvterm is given at once (less only to test where pieces end)
  std::string partial;  // a character's start, waiting for its end
  bool textGoesOn = false;  // the last call ended in text, libvterm's modes then:
  bool insertAtEnd = false;
  bool asciiAtEnd = true;  // ASCII shifted in
  std::string held;  // a sequence's start, waiting for its end
  bool repeatable = true;  // the last character is one libvterm can repeat
  std::string lastChar;  // a character not yet complete
  bool lockedShift = false;  // G2 or G3 shifted in
  bool longString = false;  // inside a string the scanner gave up on
  OutputScanner scan;  // the bytes libvterm has been given, for its modes
  char before[2] = {0, 0};  // the last two of them
  std::vector<size_t> scrollAt;  // the last screenful of scrolls in a run
  std::vector<char> scrollByLineFeed;
  size_t cutBytes = 0;  // how many were never given to libvterm
};

void EmulatorOpen(ScreenEmulator& emu, int rows, int cols);
void EmulatorClose(ScreenEmulator& emu);
// Brings the emulated screen up to date with the shell's output. A run of
// plain text (printable characters of one column, carriage returns, line
// feeds at the start of a line) that scrolls a screenful or more with the
// whole screen as scrolling region goes in as a cursor move and the part of
// it that can still be on the screen: the screen, cursor and pen come out as
// libvterm makes them from all of it, at a fraction of the work.
void EmulatorFeed(ScreenEmulator& emu, const char* bytes, size_t length);
void EmulatorResize(ScreenEmulator& emu, int rows, int cols);

// Where the shell's cursor stands (1-based, counted from the top left of the
// screen whatever the origin mode), and whether the shell shows it.
struct EmulatedCursor {
  int row = 1, col = 1;
  bool visible = true;
};
EmulatedCursor EmulatorCursor(const ScreenEmulator& emu);
// Whether the cursor stands after a glyph in the last column, the wrap held
// back until the next glyph.
bool EmulatorWrapPending(const ScreenEmulator& emu);
// What puts the terminal's cursor where the shell's is, with a held-back
// wrap; rows counted from originTop (the top margin in origin mode, else 1).
// The pen is the shell's afterwards.
std::string CursorBack(const ScreenEmulator& emu, int originTop);
// The columns the character at (row, col), 1-based, takes: 2 for the left
// half of a wide character, 0 for its right half, else 1.
int EmulatorCellWidth(const ScreenEmulator& emu, int row, int col);

// Everything that draws the emulated screen on a terminal from scratch: every
// cell with its colours and attributes, then the pen, the modes and the
// cursor as the shell left them.
std::string RepaintSequence(const ScreenEmulator& emu, const OutputScanner& scan);
// The cells of one row, drawn from column col1 to col2 (1-based), without
// moving there first.
std::string RowCells(const ScreenEmulator& emu, int row, int col1, int col2);

// The display cells closest to the emulated screen: each glyph as its code
// page 437 code ('?' where there is none), each colour as the nearest PC one.
void LoadConsoleCells(const ScreenEmulator& emu, Console& con);
