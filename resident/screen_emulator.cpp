#include "resident/screen_emulator.h"

#include <vterm.h>

#include <algorithm>
#include <cstdint>

#include "common/cp437.h"

namespace {

int SetTermProp(VTermProp prop, VTermValue* val, void* user) {
  auto* emu = static_cast<ScreenEmulator*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) emu->cursorVisible = val->boolean;
  if (prop == VTERM_PROP_ALTSCREEN) emu->altScreen = val->boolean;
  return 1;
}

// A glyph written in the last column with the cursor left standing there is
// a wrap held back: the next glyph goes to the next line.
int Damage(VTermRect rect, void* user) {
  auto* emu = static_cast<ScreenEmulator*>(user);
  bool lastColumn = rect.start_col == emu->cols - 1 && rect.end_col == emu->cols && rect.end_row == rect.start_row + 1;
  emu->lastColumnRow = lastColumn ? rect.start_row : -1;
  return 1;
}

// A run of text moves the cursor once, after its last glyph.
int MoveCursor(VTermPos pos, VTermPos, int, void* user) {
  auto* emu = static_cast<ScreenEmulator*>(user);
  if (pos.row != emu->lastColumnRow || pos.col != emu->cols - 1) emu->lastColumnRow = -1;
  return 1;
}

const VTermScreenCallbacks kCallbacks = {
    Damage, nullptr, MoveCursor, SetTermProp, nullptr, nullptr, nullptr, nullptr,
};

// The real terminal answers the shell's queries; the emulator's answers
// would reach the shell a second time.
void DropAnswer(const char*, size_t, void*) {}

void AppendColour(std::string& out, const VTermColor& c, bool background) {
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c)) {
    out += background ? ";49" : ";39";
  } else if (VTERM_COLOR_IS_INDEXED(&c)) {
    int i = c.indexed.idx;
    if (i < 8) out += ";" + std::to_string((background ? 40 : 30) + i);
    else if (i < 16) out += ";" + std::to_string((background ? 100 : 90) + i - 8);
    else out += (background ? ";48;5;" : ";38;5;") + std::to_string(i);
  } else {
    out += (background ? ";48;2;" : ";38;2;") + std::to_string(c.rgb.red) + ";" +
           std::to_string(c.rgb.green) + ";" + std::to_string(c.rgb.blue);
  }
}

struct Pen {
  bool bold = false, italic = false, blink = false, reverse = false, strike = false;
  int underline = 0;
  VTermColor fg{}, bg{};
};

std::string SgrOf(const Pen& pen) {
  std::string out = "\x1b[0";
  if (pen.bold) out += ";1";
  if (pen.italic) out += ";3";
  if (pen.underline == 1) out += ";4";
  if (pen.underline == 2) out += ";21";
  if (pen.underline == 3) out += ";4:3";
  if (pen.blink) out += ";5";
  if (pen.reverse) out += ";7";
  if (pen.strike) out += ";9";
  AppendColour(out, pen.fg, false);
  AppendColour(out, pen.bg, true);
  return out + "m";
}

Pen CellPen(const VTermScreenCell& cell) {
  Pen pen;
  pen.bold = cell.attrs.bold;
  pen.italic = cell.attrs.italic;
  pen.blink = cell.attrs.blink;
  pen.reverse = cell.attrs.reverse;
  pen.strike = cell.attrs.strike;
  pen.underline = cell.attrs.underline;
  pen.fg = cell.fg;
  pen.bg = cell.bg;
  return pen;
}

Pen StatePen(VTermState* state) {
  Pen pen;
  VTermValue v;
  vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &v);
  pen.bold = v.boolean;
  vterm_state_get_penattr(state, VTERM_ATTR_ITALIC, &v);
  pen.italic = v.boolean;
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &v);
  pen.blink = v.boolean;
  vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &v);
  pen.reverse = v.boolean;
  vterm_state_get_penattr(state, VTERM_ATTR_STRIKE, &v);
  pen.strike = v.boolean;
  vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &v);
  pen.underline = v.number;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v);
  pen.fg = v.color;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v);
  pen.bg = v.color;
  return pen;
}

bool SameColour(const VTermColor& a, const VTermColor& b) {
  if (a.type != b.type) return false;
  if (VTERM_COLOR_IS_INDEXED(&a)) return a.indexed.idx == b.indexed.idx;
  return a.rgb.red == b.rgb.red && a.rgb.green == b.rgb.green && a.rgb.blue == b.rgb.blue;
}

bool SamePen(const Pen& a, const Pen& b) {
  return a.bold == b.bold && a.italic == b.italic && a.blink == b.blink &&
         a.reverse == b.reverse && a.strike == b.strike && a.underline == b.underline &&
         SameColour(a.fg, b.fg) && SameColour(a.bg, b.bg);
}

// ANSI colour order to PC order (red and blue change places).
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// The PC palette, for the nearest colour to an RGB one.
constexpr uint8_t kPcRgb[16][3] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
};

int PcColour(const ScreenEmulator& emu, VTermColor c, int fallback, bool isDefault) {
  if (isDefault) return fallback;
  if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < 16) {
    int i = c.indexed.idx;
    return kAnsiToPc[i & 7] + (i & 8);
  }
  vterm_screen_convert_color_to_rgb(emu.screen, &c);
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    long dr = c.rgb.red - kPcRgb[i][0], dg = c.rgb.green - kPcRgb[i][1],
         db = c.rgb.blue - kPcRgb[i][2];
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

VTermScreenCell CellAtPos(const ScreenEmulator& emu, int row, int col) {
  VTermScreenCell cell{};
  VTermPos pos{row, col};
  vterm_screen_get_cell(emu.screen, pos, &cell);
  return cell;
}

}  // namespace

void EmulatorOpen(ScreenEmulator& emu, int rows, int cols) {
  emu.rows = rows;
  emu.cols = cols;
  emu.vt = vterm_new(rows, cols);
  vterm_set_utf8(emu.vt, 1);
  vterm_output_set_callback(emu.vt, DropAnswer, nullptr);
  emu.screen = vterm_obtain_screen(emu.vt);
  emu.state = vterm_obtain_state(emu.vt);
  vterm_screen_set_callbacks(emu.screen, &kCallbacks, &emu);
  vterm_screen_enable_altscreen(emu.screen, 1);
  vterm_screen_reset(emu.screen, 1);
}

void EmulatorClose(ScreenEmulator& emu) {
  if (emu.vt) vterm_free(emu.vt);
  emu = ScreenEmulator{};
}

void EmulatorFeed(ScreenEmulator& emu, const char* bytes, size_t length) {
  // libvterm decodes the text it is given on the stack: give it pieces.
  constexpr size_t kPiece = 16384;
  for (size_t done = 0; done < length; done += kPiece)
    vterm_input_write(emu.vt, bytes + done, std::min(kPiece, length - done));
}

void EmulatorResize(ScreenEmulator& emu, int rows, int cols) {
  emu.rows = rows;
  emu.cols = cols;
  vterm_set_size(emu.vt, rows, cols);
}

EmulatedCursor EmulatorCursor(const ScreenEmulator& emu) {
  VTermPos pos;
  vterm_state_get_cursorpos(emu.state, &pos);
  return EmulatedCursor{pos.row + 1, pos.col + 1, emu.cursorVisible};
}

bool EmulatorWrapPending(const ScreenEmulator& emu) {
  VTermPos pos;
  vterm_state_get_cursorpos(emu.state, &pos);
  return pos.col == emu.cols - 1 && pos.row == emu.lastColumnRow && CellAtPos(emu, pos.row, pos.col).chars[0] != 0;
}

std::string CursorBack(const ScreenEmulator& emu, int originTop) {
  EmulatedCursor cursor = EmulatorCursor(emu);
  int row = cursor.row - (originTop - 1);
  if (!EmulatorWrapPending(emu)) return "\x1b[" + std::to_string(row) + ";" + std::to_string(cursor.col) + "H";
  // The last glyph is written again, so that the terminal holds the wrap
  // back too; then the pen goes back to the shell's.
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(cursor.col) + "H" +
         RowCells(emu, cursor.row, cursor.col, cursor.col) + SgrOf(StatePen(emu.state));
}

int EmulatorCellWidth(const ScreenEmulator& emu, int row, int col) {
  VTermScreenCell cell = CellAtPos(emu, row - 1, col - 1);
  if (cell.chars[0] == 0xFFFFFFFFu) return 0;
  return cell.width > 1 ? 2 : 1;
}

std::string RowCells(const ScreenEmulator& emu, int row, int col1, int col2) {
  std::string out;
  // Erased cells at the end of the row are erased again, not written with
  // blanks: to the terminal an erased cell and a written blank differ.
  int erasedFrom = col2 + 1;
  if (col2 >= emu.cols) {
    col2 = emu.cols;
    VTermScreenCell last = CellAtPos(emu, row - 1, emu.cols - 1);
    Pen lastPen = CellPen(last);
    erasedFrom = emu.cols + 1;
    while (erasedFrom > col1) {
      VTermScreenCell c = CellAtPos(emu, row - 1, erasedFrom - 2);
      if (c.chars[0] != 0 || !SamePen(CellPen(c), lastPen)) break;
      --erasedFrom;
    }
  }
  Pen last;
  bool havePen = false;
  for (int col = col1; col < erasedFrom; ++col) {
    VTermScreenCell cell = CellAtPos(emu, row - 1, col - 1);
    Pen pen = CellPen(cell);
    if (!havePen || !SamePen(pen, last)) out += SgrOf(pen);
    last = pen;
    havePen = true;
    if (cell.chars[0] == 0) {
      out += ' ';
    } else {
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
        AppendUtf8(out, cell.chars[i]);
    }
    if (cell.width > 1) col += cell.width - 1;
    // The terminal may give a character another width than the emulator
    // (newer emoji): the next cell goes to its own column all the same.
    if (cell.chars[0] >= 0x80 && col + 1 < erasedFrom) out += "\x1b[" + std::to_string(col + 1) + "G";
  }
  if (erasedFrom <= col2) {
    Pen pen = CellPen(CellAtPos(emu, row - 1, erasedFrom - 1));
    if (!havePen || !SamePen(pen, last)) out += SgrOf(pen);
    out += "\x1b[K";
  }
  return out;
}

std::string RepaintSequence(const ScreenEmulator& emu, const OutputScanner& scan) {
  std::string out = "\x1b[?25l";
  for (int row = 1; row <= emu.rows; ++row) {
    out += "\x1b[" + std::to_string(row) + ";1H";
    out += RowCells(emu, row, 1, emu.cols);
  }
  out += SgrOf(StatePen(emu.state));
  out += ShellModes(scan);
  // Origin mode counts rows from the top margin.
  out += CursorBack(emu, PrivateModeSet(scan, 6) ? scan.scrollTop : 1);
  if (emu.cursorVisible) out += "\x1b[?25h";
  return out;
}

void LoadConsoleCells(const ScreenEmulator& emu, Console& con) {
  for (int row = 1; row <= con.rows && row <= emu.rows; ++row) {
    for (int col = 1; col <= con.cols && col <= emu.cols; ++col) {
      VTermScreenCell cell = CellAtPos(emu, row - 1, col - 1);
      int fg = PcColour(emu, cell.fg, 7, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
      int bg = PcColour(emu, cell.bg, 0, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
      if (cell.attrs.reverse) std::swap(fg, bg);
      int ch = ' ';
      if (cell.chars[0] != 0 && cell.chars[0] != 0xFFFFFFFFu) {
        ch = UnicodeToCp437(cell.chars[0]);
        if (ch < 0) ch = '?';
      }
      int attr = (fg & 15) | ((bg & 7) << 4) | (cell.attrs.blink ? 128 : 0);
      con.cells[static_cast<size_t>((row - 1) * con.cols + (col - 1))] =
          MakeCell(static_cast<uint8_t>(ch), static_cast<uint8_t>(attr));
    }
  }
}
