/*
 * Plays a byte stream into an off-screen grid of cells. AnsiFeed passes each byte to AnsiParse and
 * hands the resulting event to AnsiApply, which moves the cursor, changes the colours or writes
 * cells. The parser's state is kept in the console, so a sequence may be split between two feeds.
 * Rows and columns count from 1, and the cell helpers do not check them, so each cursor move must
 * stay within the grid. AnsiStart has to run first, because it sizes the cells.
 */
#include "editor/ansi_console.h"

#include <algorithm>

namespace {

using State = AnsiParser::State;

constexpr uint8_t kEsc = 27;

// Other low bytes, such as 1 or 12, are drawn as characters; Ground tests for ESC and SUB first.
bool IsControl(uint8_t b) { return b == 7 || b == 8 || b == 9 || b == 10 || b == 13; }
bool IsFinal(uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool IsIntermediate(uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool IsMarker(uint8_t b) { return b == '<' || b == '=' || b == '>' || b == '?'; }

AnsiEvent Ground(AnsiParser& p, uint8_t b) {
  AnsiEvent e;
  if (b == kEsc) {
    p.state = State::kEscape;
  } else if (b == kAnsiStop) {
    e.kind = AnsiEventKind::kStop;
  } else {
    e.kind = IsControl(b) ? AnsiEventKind::kControl : AnsiEventKind::kPrint;
    e.byte = b;
  }
  return e;
}

// Empty parameters start as -1, so that a later reader can tell them from a typed 0.
void StartSequence(AnsiParser& p) {
  p.state = State::kCsi;
  p.pending = AnsiEvent{};
  p.pending.kind = AnsiEventKind::kSequence;
  p.pending.params.fill(-1);
  p.digits = false;
}

// Collects one sequence in p.pending. For "5;;12H" the parameters become 5, -1, 12 with count 3,
// and H completes the event.
AnsiEvent Sequence(AnsiParser& p, uint8_t b) {
  if (b >= '0' && b <= '9') {
    if (p.pending.count == 0) p.pending.count = 1;
    if (p.pending.count <= kAnsiMaxParams) {
      int& v = p.pending.params[static_cast<size_t>(p.pending.count - 1)];
      // The cap is applied after every digit, so the largest intermediate value is 99999 and an
      // endless number cannot overflow.
      v = std::min((v < 0 ? 0 : v) * 10 + (b - '0'), kAnsiMaxValue);
    }
    p.digits = true;
    return {};
  }
  if (b == ';') {
    // A leading semicolon means the first parameter was left empty: ";5" gives -1, 5.
    if (p.pending.count == 0) p.pending.count = 1;
    // Counting stops one past the kept ones, so hundreds of parameters
    // cannot overflow anything.
    if (p.pending.count <= kAnsiMaxParams) ++p.pending.count;
    p.digits = false;
    return {};
  }
  if (IsMarker(b) && p.pending.count == 0 && p.pending.marker == 0) {
    p.pending.marker = static_cast<char>(b);
    return {};
  }
  if (IsFinal(b)) {
    p.state = State::kGround;
    AnsiEvent e = p.pending;
    e.byte = b;
    // The count may stand at 17, one past the array, while parsing; readers of the event rely on
    // at most 16.
    e.count = std::min(e.count, kAnsiMaxParams);
    return e;
  }
  if (IsIntermediate(b) || IsMarker(b) || b == ':') {
    p.state = State::kIgnore;  // a form the driver does not know: read to its end
    return {};
  }
  // Any other byte breaks the sequence off and counts as itself.
  p.state = State::kGround;
  // The state is reset first because Ground may set it again: an ESC here begins a new sequence.
  return Ground(p, b);
}

// Swallows an unknown form through its final byte without an event, so its tail is not drawn as
// text.
AnsiEvent Ignore(AnsiParser& p, uint8_t b) {
  if (IsFinal(b)) {
    p.state = State::kGround;
    return {};
  }
  if (b >= 0x20 && b <= 0x3F) return {};
  p.state = State::kGround;
  return Ground(p, b);
}

}  // namespace

AnsiEvent AnsiParse(AnsiParser& p, uint8_t b) {
  switch (p.state) {
    case State::kGround:
      return Ground(p, b);
    case State::kEscape:
      if (b == '[') {
        StartSequence(p);
        return {};
      }
      // An escape that starts no sequence is dropped.
      p.state = State::kGround;
      return Ground(p, b);
    case State::kCsi:
      return Sequence(p, b);
    case State::kIgnore:
      return Ignore(p, b);
  }
  return {};
}

namespace {

// ANSI colour numbers (black, red, green, yellow, blue, magenta, cyan,
// white) in PC colour numbers.
constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

size_t Index(int row, int col) {
  return static_cast<size_t>((row - 1) * kAnsiCols + (col - 1));
}

// Both ends are inclusive, and the first must not come after the second. Blanks take the current
// attribute, so erasing paints the current background.
void EraseCells(AnsiConsole& a, int row1, int col1, int row2, int col2) {
  const uint16_t blank = MakeCell(' ', AnsiAttribute(a));
  // Positions run row by row, so a stretch is one range of the buffer.
  std::fill(a.cells.begin() + static_cast<long>(Index(row1, col1)),
            a.cells.begin() + static_cast<long>(Index(row2, col2)) + 1, blank);
}

void ScrollUp(AnsiConsole& a) {
  std::copy(a.cells.begin() + kAnsiCols, a.cells.end(), a.cells.begin());
  EraseCells(a, a.rows, 1, a.rows, kAnsiCols);
}

// The column stays as it is; only a carriage return or a wrap goes back to column 1.
void LineFeed(AnsiConsole& a) {
  if (a.row == a.rows)
    ScrollUp(a);
  else
    ++a.row;
}

// Writing the bottom right cell therefore scrolls at once.
void Draw(AnsiConsole& a, uint8_t ch) {
  a.cells[Index(a.row, a.col)] = MakeCell(ch, AnsiAttribute(a));
  // The cursor wraps as soon as the last column is written, as on the PC.
  if (++a.col > kAnsiCols) {
    a.col = 1;
    LineFeed(a);
  }
}

void Control(AnsiConsole& a, uint8_t code) {
  switch (code) {
    case 8:
      if (a.col > 1) --a.col;
      break;
    case 9:
      // Stops are at 9, 17 and so on: column 8 goes to 9 and column 9 to 17. From 73 on the result
      // would be 81, so it is held at 80.
      a.col = std::min(((a.col - 1) / 8 + 1) * 8 + 1, kAnsiCols);
      break;
    case 10:
      LineFeed(a);
      break;
    case 13:
      a.col = 1;
      break;
    default:  // the bell
      break;
  }
}

// A missing or zero distance or position counts as 1.
int Count(const AnsiEvent& e, int i) {
  int v = i < e.count ? e.params[static_cast<size_t>(i)] : -1;
  return v < 1 ? 1 : v;
}
// Unlike Count, a missing value gives 0, which for J and K means erasing from the cursor onward.
int Param(const AnsiEvent& e, int i) {
  int v = i < e.count ? e.params[static_cast<size_t>(i)] : -1;
  return v < 0 ? 0 : v;
}

void ResetColours(AnsiConsole& a) {
  a.foreground = 7;
  a.background = 0;
  a.bright = a.blink = a.reverse = false;
}

// Codes apply from left to right: "0;1;31" resets, sets bright, then picks PC colour 4. An empty
// parameter counts as 0 and resets too.
void SelectGraphics(AnsiConsole& a, const AnsiEvent& e) {
  if (e.count == 0) {
    ResetColours(a);
    return;
  }
  for (int i = 0; i < e.count; ++i) {
    int v = Param(e, i);
    if (v == 0)
      ResetColours(a);
    else if (v == 1)
      a.bright = true;
    else if (v == 5)
      a.blink = true;
    else if (v == 7)
      a.reverse = true;
    else if (v >= 30 && v <= 37)
      a.foreground = kPcColour[v - 30];
    else if (v >= 40 && v <= 47)
      a.background = kPcColour[v - 40];
  }
}

void EraseDisplay(AnsiConsole& a, int how) {
  if (how == 0) {
    EraseCells(a, a.row, a.col, a.rows, kAnsiCols);
  } else if (how == 1) {
    EraseCells(a, 1, 1, a.row, a.col);
  } else if (how == 2) {
    EraseCells(a, 1, 1, a.rows, kAnsiCols);
    // Only a full erase moves the cursor; the partial ones leave it in place.
    a.row = a.col = 1;
  }
}

void EraseLine(AnsiConsole& a, int how) {
  if (how == 0)
    EraseCells(a, a.row, a.col, a.row, kAnsiCols);
  else if (how == 1)
    EraseCells(a, a.row, 1, a.row, a.col);
  else if (how == 2)
    EraseCells(a, a.row, 1, a.row, kAnsiCols);
}

void Sequence(AnsiConsole& a, const AnsiEvent& e) {
  // The mode sequences (CSI = n h, CSI ? 7 l, ...) change nothing here.
  if (e.marker != 0) return;
  switch (e.byte) {
    case 'A':
      a.row = std::max(1, a.row - Count(e, 0));
      break;
    case 'B':
      a.row = std::min(a.rows, a.row + Count(e, 0));
      break;
    case 'C':
      a.col = std::min(kAnsiCols, a.col + Count(e, 0));
      break;
    case 'D':
      a.col = std::max(1, a.col - Count(e, 0));
      break;
    case 'H':
    case 'f':
      a.row = std::min(a.rows, Count(e, 0));
      a.col = std::min(kAnsiCols, Count(e, 1));
      break;
    case 'J':
      EraseDisplay(a, Param(e, 0));
      break;
    case 'K':
      EraseLine(a, Param(e, 0));
      break;
    case 'm':
      SelectGraphics(a, e);
      break;
    case 's':
      a.savedRow = a.row;
      a.savedCol = a.col;
      break;
    case 'u':
      // With no earlier save this goes to row 1, column 1.
      a.row = std::min(a.rows, a.savedRow);
      a.col = a.savedCol;
      break;
    default:
      break;
  }
}

}  // namespace

// Reverse swaps just the two colour numbers; bright stays with the foreground. The default colours
// give 7, reversed 112.
uint8_t AnsiAttribute(const AnsiConsole& a) {
  int fg = a.reverse ? a.background : a.foreground;
  int bg = a.reverse ? a.foreground : a.background;
  return static_cast<uint8_t>(fg | (a.bright ? 8 : 0) | (bg << 4) | (a.blink ? 0x80 : 0));
}

// Replaces the whole state, including a half-read sequence and the stopped flag. If the display
// has fewer cells, the rest stay blank; extra ones are not copied.
void AnsiStart(AnsiConsole& a, const CellBuffer& display, int rows) {
  a = AnsiConsole{};
  a.rows = std::max(1, rows);
  a.cells.assign(static_cast<size_t>(a.rows * kAnsiCols), MakeCell(' ', 7));
  std::copy_n(display.begin(), std::min(display.size(), a.cells.size()), a.cells.begin());
}

void AnsiApply(AnsiConsole& a, const AnsiEvent& e) {
  switch (e.kind) {
    case AnsiEventKind::kPrint:
      Draw(a, e.byte);
      break;
    case AnsiEventKind::kControl:
      Control(a, e.byte);
      break;
    case AnsiEventKind::kSequence:
      Sequence(a, e);
      break;
    case AnsiEventKind::kStop:
      a.stopped = true;
      break;
    case AnsiEventKind::kNone:
      break;
  }
}

// Bytes after SUB are left unparsed, and later calls return false until AnsiStart runs again.
bool AnsiFeed(AnsiConsole& a, const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size && !a.stopped; ++i) AnsiApply(a, AnsiParse(a.parser, data[i]));
  return !a.stopped;
}

// A position outside the grid gives 0 instead of reading past the buffer.
uint16_t AnsiCellAt(const AnsiConsole& a, int row, int col) {
  if (row < 1 || row > a.rows || col < 1 || col > kAnsiCols) return 0;
  return a.cells[Index(row, col)];
}
