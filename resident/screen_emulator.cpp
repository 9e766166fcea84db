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

bool Continuation(char b) { return (static_cast<unsigned char>(b) & 0xC0) == 0x80; }

// The bytes libvterm's decoder takes a character to have from its first
// byte (overlong and out-of-range forms included), 1 for anything else.
size_t DecoderLength(unsigned char b) {
  if (b < 0xC0) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  if (b < 0xF8) return 4;
  if (b < 0xFC) return 5;
  return b < 0xFE ? 6 : 1;
}

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Where a piece for libvterm of about limit bytes ends: before a control,
// where its run of text ends anyway. libvterm takes each run as a whole: it
// decodes the ASCII after a character of 128 and up in it as UTF-8, not in
// the character set shifted in, and puts a combining mark at a piece's start
// elsewhere when the glyph before it stands in the last column. Past the
// limit only for a longer run, and not far: libvterm decodes each piece on
// its stack. A run longer than that is cut between two ASCII bytes.
size_t PieceEnd(const char* bytes, size_t length, size_t limit) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (length <= limit) return length;
  for (size_t k = limit; k > 0; --k)
    if (byte(k) < 0x20) return k;
  size_t most = std::min(length, std::max<size_t>(4 * limit, 65536));
  for (size_t k = limit + 1; k < most; ++k)
    if (byte(k) < 0x20) return k;
  if (most == length) return length;
  for (size_t k = most; k > 1; --k)
    if (byte(k) < 0x80 && byte(k - 1) < 0x80) return k;
  size_t k = most;
  while (k > 1 && Continuation(bytes[k])) --k;
  return k;
}

void WritePieces(ScreenEmulator& emu, const char* bytes, size_t length) {
  for (size_t done = 0; done < length;) {
    size_t piece = PieceEnd(bytes + done, length - done, emu.pieceLimit);
    vterm_input_write(emu.vt, bytes + done, piece);
    done += piece;
  }
}

// libvterm's decoder keeps a character cut short (its first bytes, then
// something other than the rest) for whatever comes next: the next byte of
// 128 and up, a piece later or after a control, goes on with it. What
// libvterm makes of such bytes would depend on where the pieces it is given
// end, and on text the cut leaves out: it gets U+FFFD instead, as a terminal
// shows (and for a character past U+10FFFF), and a character's start at the
// end waits for the rest.
void Write(ScreenEmulator& emu, const char* bytes, size_t length) {
  std::string joined;
  if (!emu.partial.empty()) {
    joined = emu.partial;
    joined.append(bytes, length);
    emu.partial.clear();
    bytes = joined.data();
    length = joined.size();
  }
  std::string mended;
  size_t copied = 0, complete = length;
  for (size_t i = 0; i < length; ++i) {
    size_t want = DecoderLength(static_cast<unsigned char>(bytes[i]));
    if (want == 1) continue;
    size_t have = 1;
    while (have < want && i + have < length && Continuation(bytes[i + have])) ++have;
    if (have < want && i + have == length) {
      complete = i;
      break;
    }
    // Past U+10FFFF libvterm keeps what no terminal shows, nor can be sent.
    auto lead = static_cast<unsigned char>(bytes[i]);
    bool beyond = want > 4 || lead > 0xF4 || (lead == 0xF4 && static_cast<unsigned char>(bytes[i + 1]) >= 0x90);
    if (have < want || beyond) {
      mended.append(bytes + copied, i - copied);
      mended += kReplacement;
      copied = i + have;
    }
    i += have - 1;
  }
  emu.partial.assign(bytes + complete, length - complete);
  if (copied != 0) {
    mended.append(bytes + copied, complete - copied);
    bytes = mended.data();
    complete = mended.size();
  }
  if (complete == 0) return;
  // A mark that the last call's text ends before joins the glyph before it
  // as if they had come together: when that glyph stands in the last column,
  // it is written again, with the mark, in one piece.
  if (emu.textGoesOn) {
    emu.textGoesOn = false;
    if (static_cast<unsigned char>(bytes[0]) >= 0x80 && EmulatorWrapPending(emu) && !emu.insertAtEnd) {
      VTermScreenCell cell = CellAtPos(emu, emu.lastColumnRow, emu.cols - 1);
      if (cell.width == 1 && (cell.chars[0] >= 0x80 || emu.asciiAtEnd)) {
        std::string again = "\x1b[" + std::to_string(emu.cols) + "G";
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) AppendUtf8(again, cell.chars[i]);
        again.append(bytes, complete);
        WritePieces(emu, again.data(), again.size());
        return;
      }
    }
  }
  WritePieces(emu, bytes, complete);
}

void Remember(ScreenEmulator& emu, char byte) {
  emu.before[0] = emu.before[1];
  emu.before[1] = byte;
}

// The bytes of a character that takes one column and combines with nothing
// (printable ASCII, Latin, Greek, Cyrillic letters, box drawing and blocks),
// 0 for anything else or a character not complete in the bytes.
size_t PlainCharLength(const char* bytes, size_t at, size_t length) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char b = byte(at);
  if (b >= 0x20 && b < 0x7F) return 1;
  if (b >= 0xC2 && b <= 0xDF) {
    if (length - at < 2 || (byte(at + 1) & 0xC0) != 0x80) return 0;
    unsigned c = ((b & 0x1Fu) << 6) | (byte(at + 1) & 0x3Fu);
    return (c >= 0xA0 && c <= 0x2FF) || (c >= 0x370 && c <= 0x482) ? 2 : 0;
  }
  if (b == 0xE2) {
    if (length - at < 3 || (byte(at + 1) & 0xC0) != 0x80 || (byte(at + 2) & 0xC0) != 0x80) return 0;
    unsigned c = ((b & 0x0Fu) << 12) | ((byte(at + 1) & 0x3Fu) << 6) | (byte(at + 2) & 0x3Fu);
    return c >= 0x2500 && c <= 0x259F ? 3 : 0;
  }
  return 0;
}

// Follows the text as libvterm decodes it, to know whether its last glyph
// can be repeated: ASCII, the plain characters and U+FFFD (what a malformed
// one comes out as) can; libvterm may take any other for no width, and it
// repeats a glyph of no width for ever.
void FollowText(ScreenEmulator& emu, char b) {
  auto u = static_cast<unsigned char>(b);
  if (!emu.lastChar.empty()) {
    if (Continuation(b)) {
      emu.lastChar += b;
      if (emu.lastChar.size() == DecoderLength(static_cast<unsigned char>(emu.lastChar[0]))) {
        emu.repeatable = PlainCharLength(emu.lastChar.data(), 0, emu.lastChar.size()) > 0;
        emu.lastChar.clear();
      }
      return;
    }
    emu.repeatable = true;  // cut short
    emu.lastChar.clear();
  }
  if (u < 0x20 || u == 0x7F) return;
  if (DecoderLength(u) > 1) emu.lastChar.assign(1, b);
  else emu.repeatable = true;  // ASCII, or a byte that starts nothing
}

bool StartsRun(const char* bytes, size_t at, size_t length) {
  return bytes[at] == '\r' || bytes[at] == '\n' || PlainCharLength(bytes, at, length) > 0;
}

// Whether text goes in the plain way: no sequence open, the whole screen
// scrolls, lines wrap at the right edge, the characters are ASCII ones (how
// libvterm decodes the others depends on where its pieces end) and no single
// shift waits for the next character.
bool CutAllowed(const ScreenEmulator& emu) {
  const OutputScanner& scan = emu.scan;
  auto autowrap = scan.privateModes.find(7);
  return BetweenSequences(scan) && !emu.longString && emu.cols >= 2 && scan.scrollTop == 1 &&
         (scan.scrollBottom == 0 || scan.scrollBottom >= emu.rows) && !PrivateModeSet(scan, 69) &&
         (autowrap == scan.privateModes.end() || autowrap->second) &&
         (scan.shiftOut ? scan.g1 : scan.g0) == 'B' && !emu.lockedShift &&
         !(emu.before[0] == 0x1B && (emu.before[1] == 'N' || emu.before[1] == 'O'));
}

void RememberTail(ScreenEmulator& emu, const char* bytes, size_t start, size_t end) {
  if (end - start >= 2) Remember(emu, bytes[end - 2]);
  Remember(emu, bytes[end - 1]);
}

constexpr size_t kNone = static_cast<size_t>(-1);

// Follows the run of plain text at start (libvterm has been given all before
// it) and returns where it ends, start when it is none. cut is a line feed
// libvterm may be given the run after, or kNone: one that scrolled in what is
// now the top line, or an earlier one. All above that line scrolls off
// whatever it held, the pen is the same throughout so that lines are erased
// alike, and the last glyph is kept so that a repeat or a combining mark
// after the run finds it.
size_t ScanRun(ScreenEmulator& emu, const char* bytes, size_t start, size_t length, size_t& cut) {
  cut = kNone;
  VTermPos pos;
  vterm_state_get_cursorpos(emu.state, &pos);
  int rows = emu.rows, cols = emu.cols;
  int row = pos.row, col = pos.col;
  // Double-width lines wrap at half the width (the lines scrolled in are
  // plain ones), and at the last column a wrap may be pending or not, which
  // libvterm does not tell: then the text goes in as it is, up to a carriage
  // return in the second case.
  bool doubleWidth = false;
  for (int r = row; r < rows && !doubleWidth; ++r) {
    const VTermLineInfo* info = vterm_state_get_lineinfo(emu.state, r);
    doubleWidth = info && (info->doublewidth || info->doubleheight);
  }
  size_t i = start;
  if (doubleWidth || col >= cols - 1) {
    while (i < length && (doubleWidth || bytes[i] != '\r')) {
      size_t n = bytes[i] == '\n' || bytes[i] == '\r' ? 1 : PlainCharLength(bytes, i, length);
      if (n == 0) break;
      i += n;
    }
    if (i < length && bytes[i] == '\r') ++i;
    for (size_t k = start; k < i; ++k) {
      if (bytes[k] != '\r' && bytes[k] != '\n') {
        emu.repeatable = true;
        emu.lastChar.clear();
      }
    }
    return i;
  }
  if (emu.scrollAt.size() != static_cast<size_t>(rows)) {
    emu.scrollAt.assign(static_cast<size_t>(rows), 0);
    emu.scrollByLineFeed.assign(static_cast<size_t>(rows), 0);
  }
  size_t scrolls = 0;
  size_t lineFeedBefore = kNone;  // the last line feed scroll older than the last screenful
  size_t lastGlyph = kNone;
  auto scroll = [&](size_t at, bool lineFeed) {
    size_t slot = scrolls % static_cast<size_t>(rows);
    if (scrolls >= static_cast<size_t>(rows) && emu.scrollByLineFeed[slot]) lineFeedBefore = emu.scrollAt[slot];
    emu.scrollAt[slot] = at;
    emu.scrollByLineFeed[slot] = lineFeed;
    ++scrolls;
  };
  bool pendingWrap = false;
  while (i < length) {
    char b = bytes[i];
    if (b == '\r') {
      col = 0;
      pendingWrap = false;
      ++i;
    } else if (b == '\n') {
      // Only at the start of a line: there a new-line mode makes no
      // difference.
      if (col != 0 || pendingWrap) break;
      if (row == rows - 1) scroll(i, true);
      else ++row;
      ++i;
    } else if (static_cast<unsigned char>(b - 0x20) < 0x5F) {
      // Printable ASCII, as far as it goes on this line.
      if (pendingWrap) {
        col = 0;
        if (row == rows - 1) scroll(i, false);
        else ++row;
        pendingWrap = false;
      }
      size_t last = std::min(length, i + static_cast<size_t>(cols - col));
      size_t k = i + 1;
      while (k < last && static_cast<unsigned char>(bytes[k] - 0x20) < 0x5F) ++k;
      col += static_cast<int>(k - i);
      if (col == cols) {
        col = cols - 1;
        pendingWrap = true;
      }
      lastGlyph = k - 1;
      i = k;
    } else {
      size_t n = PlainCharLength(bytes, i, length);
      if (n == 0) break;
      if (pendingWrap) {
        col = 0;
        if (row == rows - 1) scroll(i, false);
        else ++row;
        pendingWrap = false;
      }
      if (col == cols - 1) pendingWrap = true;
      else ++col;
      lastGlyph = i;
      i += n;
    }
  }
  if (lastGlyph != kNone) {
    emu.repeatable = true;
    emu.lastChar.clear();
  }
  if (scrolls >= static_cast<size_t>(rows)) {
    size_t oldest = scrolls % static_cast<size_t>(rows);  // the scroll that brought in the top line
    cut = emu.scrollByLineFeed[oldest] ? emu.scrollAt[oldest] : lineFeedBefore;
  }
  if (cut != kNone && (lastGlyph == kNone || lastGlyph < cut)) cut = kNone;
  return i;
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
  // A repeat (REP) before any character has been written would never end in
  // libvterm: it gets a blank to repeat, written and erased at once.
  const char prime[] = " \r\x1b[K";
  vterm_input_write(emu.vt, prime, sizeof prime - 1);
}

void EmulatorClose(ScreenEmulator& emu) {
  if (emu.vt) vterm_free(emu.vt);
  emu = ScreenEmulator{};
}

void EmulatorFeed(ScreenEmulator& emu, const char* data, size_t size) {
  // A sequence not finished at the end of the last call waits here for its
  // end, already scanned, so that a repeat can still be taken out whole.
  std::string joined;
  const char* bytes = data;
  size_t length = size, j = 0, sequenceStart = 0;
  if (!emu.held.empty()) {
    joined = emu.held + std::string(data, size);
    bytes = joined.data();
    length = joined.size();
    j = emu.held.size();
    emu.held.clear();
  }
  size_t flushed = 0;  // the bytes before it are with libvterm, or dropped
  bool lastIsText = false;
  while (j < length) {
    if (emu.cutText && CutAllowed(emu) && StartsRun(bytes, j, length)) {
      // libvterm is given text in as few pieces as may be: it takes a
      // combining mark at a piece's start differently.
      Write(emu, bytes + flushed, j - flushed);
      flushed = j;
      size_t cut = kNone;
      size_t end = ScanRun(emu, bytes, j, length, cut);
      if (end > j) {
        // A character cut short before the run is U+FFFD to libvterm.
        if (!emu.lastChar.empty()) {
          emu.repeatable = true;
          emu.lastChar.clear();
        }
        if (cut != kNone) {
          // The line the cut line feed scrolls in starts on a cleared screen
          // at the top: the lines after it move down into place instead of
          // scrolling, and any more scroll as they would have.
          const char top[] = "\x1b[H\x1b[2J";
          Write(emu, top, sizeof top - 1);
          emu.cutBytes += cut + 1 - j;
          flushed = cut + 1;
        }
        RememberTail(emu, bytes, j, end);
        lastIsText = bytes[end - 1] != '\r' && bytes[end - 1] != '\n';
        j = end;
        continue;
      }
    }
    char b = bytes[j];
    OutputScanner::State was = emu.scan.state;
    if (b == 0x1B && was != OutputScanner::kString) sequenceStart = j;
    // The scanner gives up on a string that does not end; libvterm does not.
    if (emu.longString && (b == 0x07 || b == 0x1B)) emu.longString = false;
    if (was == OutputScanner::kGround) FollowText(emu, b);
    if (was == OutputScanner::kEscape && (b == 'n' || b == 'o')) emu.lockedShift = true;  // LS2, LS3
    if ((was == OutputScanner::kEscape && b == 'c') || ((b == 0x0E || b == 0x0F) && BetweenSequences(emu.scan)))
      emu.lockedShift = false;
    ScanOutput(emu.scan, bytes + j, 1);
    // Within an escape sequence libvterm carries out a control character and
    // passes over bytes of 127 and up: the sequence is still open.
    unsigned char u = static_cast<unsigned char>(b);
    if ((was == OutputScanner::kEscape || was == OutputScanner::kEscapeIntermediate) &&
        ((u < 0x20 && u != 0x1B && u != 0x18 && u != 0x1A) || u >= 0x7F)) {
      emu.scan.state = was;
      if (u == 0x0E || u == 0x0F) emu.scan.shiftOut = u == 0x0E;
    }
    // A byte of 128 and up ends a control sequence there, and is dropped: what
    // follows is text.
    if (was == OutputScanner::kCsi && u >= 0x80) emu.scan.state = OutputScanner::kGround;
    if (was == OutputScanner::kString && emu.scan.state == OutputScanner::kGround && u != 0x07 && u != 0x1B &&
        u != 0x18 && u != 0x1A)
      emu.longString = true;
    Remember(emu, b);
    lastIsText = was == OutputScanner::kGround && u >= 0x20 && u != 0x7F;
    ++j;
    // libvterm repeats a character of no width for ever: such a repeat, or
    // one after a character it may take for one, is left out.
    if (was == OutputScanner::kCsi && emu.scan.state == OutputScanner::kGround && b == 'b' &&
        emu.scan.params.find_first_not_of("0123456789") == std::string::npos && emu.scan.intermediates.empty() &&
        !emu.repeatable) {
      Write(emu, bytes + flushed, sequenceStart - flushed);
      flushed = j;
    }
  }
  OutputScanner::State state = emu.scan.state;
  bool open = state == OutputScanner::kEscape || state == OutputScanner::kEscapeIntermediate ||
              state == OutputScanner::kCsi;
  if (open && sequenceStart >= flushed && length - sequenceStart <= 256) {
    Write(emu, bytes + flushed, sequenceStart - flushed);
    emu.held.assign(bytes + sequenceStart, length - sequenceStart);
  } else {
    Write(emu, bytes + flushed, length - flushed);
  }
  if (size > 0) {
    emu.textGoesOn = lastIsText && emu.held.empty();
    emu.insertAtEnd = emu.scan.insertMode;
    emu.asciiAtEnd = (emu.scan.shiftOut ? emu.scan.g1 : emu.scan.g0) == 'B' && !emu.lockedShift;
  }
}

void EmulatorResize(ScreenEmulator& emu, int rows, int cols) {
  emu.textGoesOn = false;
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
