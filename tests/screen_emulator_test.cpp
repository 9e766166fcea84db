// The emulator's short cut for plain text that scrolls away: the screen it
// gives is the screen libvterm makes from every byte.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "resident/screen_emulator.h"

namespace {

struct Emulated {
  Emulated(int rows, int cols, bool cut) {
    EmulatorOpen(emu, rows, cols);
    emu.cutText = cut;
  }
  ~Emulated() { EmulatorClose(emu); }
  ScreenEmulator emu;
};

bool SameColour(const VTermColor& a, const VTermColor& b) {
  if (a.type != b.type) return false;
  if (VTERM_COLOR_IS_INDEXED(&a)) return a.indexed.idx == b.indexed.idx;
  return a.rgb.red == b.rgb.red && a.rgb.green == b.rgb.green && a.rgb.blue == b.rgb.blue;
}

bool SameAttrs(const VTermScreenCellAttrs& a, const VTermScreenCellAttrs& b) {
  return a.bold == b.bold && a.underline == b.underline && a.italic == b.italic &&
         a.blink == b.blink && a.reverse == b.reverse && a.strike == b.strike && a.font == b.font &&
         a.dwl == b.dwl && a.dhl == b.dhl;
}

// What differs between the two emulators: cells, cursor, pen, modes.
std::string Difference(const ScreenEmulator& a, const ScreenEmulator& b) {
  for (int row = 0; row < a.rows; ++row) {
    for (int col = 0; col < a.cols; ++col) {
      VTermScreenCell x{}, y{};
      vterm_screen_get_cell(a.screen, VTermPos{row, col}, &x);
      vterm_screen_get_cell(b.screen, VTermPos{row, col}, &y);
      bool same = x.width == y.width && SameAttrs(x.attrs, y.attrs) && SameColour(x.fg, y.fg) &&
                  SameColour(x.bg, y.bg);
      // The right half of a wide character has nothing after its marker
      // (libvterm leaves there what the cell held before).
      for (int i = 0; same && i < VTERM_MAX_CHARS_PER_CELL; ++i) {
        same = x.chars[i] == y.chars[i];
        if (x.chars[i] == 0 || x.chars[0] == 0xFFFFFFFFu) break;
      }
      if (!same) return "cell " + std::to_string(row + 1) + "," + std::to_string(col + 1);
    }
  }
  VTermPos p, q;
  vterm_state_get_cursorpos(a.state, &p);
  vterm_state_get_cursorpos(b.state, &q);
  if (p.row != q.row || p.col != q.col) return "cursor";
  for (VTermAttr attr : {VTERM_ATTR_BOLD, VTERM_ATTR_UNDERLINE, VTERM_ATTR_ITALIC, VTERM_ATTR_BLINK,
                         VTERM_ATTR_REVERSE, VTERM_ATTR_STRIKE, VTERM_ATTR_FONT}) {
    VTermValue v{}, w{};
    vterm_state_get_penattr(a.state, attr, &v);
    vterm_state_get_penattr(b.state, attr, &w);
    if (v.number != w.number) return "pen attribute " + std::to_string(attr);
  }
  for (VTermAttr attr : {VTERM_ATTR_FOREGROUND, VTERM_ATTR_BACKGROUND}) {
    VTermValue v{}, w{};
    vterm_state_get_penattr(a.state, attr, &v);
    vterm_state_get_penattr(b.state, attr, &w);
    if (!SameColour(v.color, w.color)) return "pen colour";
  }
  if (a.cursorVisible != b.cursorVisible || a.altScreen != b.altScreen) return "modes";
  if (EmulatorWrapPending(a) != EmulatorWrapPending(b)) return "wrap pending";
  return "";
}

// Random output: lines of plain text (with and without carriage returns,
// long ones that wrap), floods of them, and the sequences and characters
// that change how text goes in; with odds, malformed UTF-8 and marks too.
std::string RandomOutput(std::mt19937& rng, int rows, int cols, bool odds) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* const kSequences[] = {
      "\x1b[31m", "\x1b[0m", "\x1b[1;4;7m", "\x1b[48;5;200m", "\x1b[44m", "\x1b[2J", "\x1b[K",
      "\x1b[H", "\x1b[r", "\x1b[2;4r", "\x1b[?7l", "\x1b[?7h", "\x1b[20h", "\x1b[20l", "\x1b[4h",
      "\x1b[4l", "\x1bN", "\x1bO", "\x1b#6", "\x1b#5", "\x1b#8", "\x1b]0;a title\r\n\x07",
      "\x1bPqabc\r\n\x1b\\", "\x1b[1\x18", "\x1b[3b", "\xcc\x81", "\xe6\xbc\xa2", "\t", "\b",
      "\x1b[!p", "\x1b[?69h\x1b[2;5s", "\x1b[?69l", "\x1b)0\x0e", "\x0f", "\x1b[?1049h",
      "\x1b[?1049l", "\x1b[?6h", "\x1b[?6l", "\x1b[?25l", "\x1b[?25h", "\x1b" "7", "\x1b" "8",
      "\x1b[3;2H", "\x1b[L", "\x1b[M", "\x1b[5@", "\x1b[2P", "\x1bM", "\x1b", "\x7f"};
  static const char* const kGlyphs[] = {"a", "b", "Z", " ", "7", "~", "\xc3\xa9", "\xe2\x94\x80",
                                        "\xd0\x96", "\xe2\x96\x88"};
  // Malformed UTF-8 (cut short, stray continuations, overlong forms,
  // surrogates, beyond U+10FFFF, bytes that never start a character), marks
  // that combine or take no width, repeats after them, and bytes of 128 and
  // up that end a control sequence.
  static const char* const kOdd[] = {
      "\xc3", "\xe2\x94", "\xf0\x9f\x98", "\xa9", "\x80\x80", "\xc0\x80", "\xc1\xbf", "\xe0\x80\x80",
      "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80", "\xfc\x84\x80\x80\x80\x80", "\xfe", "\xff",
      "\xcc\x81", "\xcd\xaf", "\xe2\x83\x97", "\xd2\x83", "\xe2\x80\x8b", "\xef\xb8\xa0", "\xcc\x81\xcc\x82",
      "\x1b[b", "\x1b[2b", "\xcc\x81\x1b[3b", "\xc3\x1b[2b", "\xf0\x9f\x98\x80", "\xe6\xbc\xa2\xcc\x81",
      "\x1b[\x80", "\x1b[2\xc3\xa9", "\x1b[\xcc\xcc\x81"};
  auto odd = [&] { return kOdd[pick(sizeof kOdd / sizeof kOdd[0])]; };
  auto line = [&](std::string& out) {
    int length = pick(3) == 0 ? pick(3 * cols) : pick(cols + 1);
    for (int i = 0; i < length; ++i) out += odds && pick(8) == 0 ? odd() : kGlyphs[pick(10)];
    int end = pick(20);
    out += end < 15 ? "\r\n" : end < 17 ? "\n" : end < 19 ? "\r" : "";
  };
  std::string out;
  for (int piece = pick(30); piece >= 0; --piece) {
    int kind = pick(10);
    if (kind < 4) {
      line(out);
    } else if (kind < 6) {
      for (int n = rows + pick(3 * rows + 1); n > 0; --n) line(out);  // a flood
    } else if (kind < 9) {
      out += odds && pick(2) == 0 ? odd() : kSequences[pick(sizeof kSequences / sizeof kSequences[0])];
    } else if (pick(10) == 0) {
      out += "\x1b" "c";
    }
  }
  return out;
}

// Random mixes fed to one emulator that cuts and one that does not, in
// random pieces: after every piece both show the same.
TEST(ScreenEmulatorCut, SameScreenCursorAndPenAsEveryByte) {
  const unsigned seed = 12345;
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  size_t cut = 0, total = 0;
  for (int round = 0; round < 1000; ++round) {
    int rows = 1 + pick(8), cols = 2 + pick(20);
    Emulated fast(rows, cols, true), slow(rows, cols, false);
    // Short pieces for libvterm, so that where they end is tried too.
    if (pick(2) == 0) fast.emu.pieceLimit = slow.emu.pieceLimit = static_cast<size_t>(1 + pick(40));
    bool odds = pick(2) == 0, shortFeeds = pick(4) == 0;
    std::string output = RandomOutput(rng, rows, cols, odds);
    for (size_t at = 0; at < output.size();) {
      size_t n = std::min(output.size() - at, static_cast<size_t>(1 + pick(shortFeeds ? 4 : 200)));
      EmulatorFeed(fast.emu, output.data() + at, n);
      EmulatorFeed(slow.emu, output.data() + at, n);
      at += n;
      std::string diff = Difference(fast.emu, slow.emu);
      ASSERT_EQ(diff, "") << "seed " << seed << ", round " << round << ", " << rows << "x" << cols << ", libvterm's pieces "
                          << fast.emu.pieceLimit << " bytes at most, after byte " << at
                          << " of " << testing::PrintToString(output);
    }
    if (!odds && !shortFeeds) {
      cut += fast.emu.cutBytes;
      total += output.size();
    }
  }
  EXPECT_GT(cut, total / 10);  // the floods were cut
}

// The characters of a row, a blank for an empty cell, without the blanks at
// its end.
std::string RowText(const ScreenEmulator& emu, int row) {
  std::string out;
  for (int col = 0; col < emu.cols; ++col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(emu.screen, VTermPos{row - 1, col}, &cell);
    if (cell.chars[0] == 0xFFFFFFFFu) continue;
    if (cell.chars[0] == 0) out += ' ';
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) AppendUtf8(out, cell.chars[i]);
  }
  return out.erase(out.find_last_not_of(' ') + 1);
}

std::string Lines(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "line " + std::to_string(i) + "\r\n";
  return out;
}

// Malformed UTF-8, combining marks and repeats next to a run that is cut, in
// the pieces the emulator is given: the screen is the one libvterm makes from
// every byte, and it shows what a terminal shows (U+FFFD for what is not a
// character, a repeat of the glyph before it).
TEST(ScreenEmulatorCut, MalformedTextMarksAndRepeatsAroundACut) {
  const std::string flood = Lines(12);  // four screenfuls of 3 x 10
  const std::string kBad = "\xef\xbf\xbd";
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::string lastRow;  // what the bottom row shows at the end
  };
  const Case cases[] = {
      {"cut short before a run", {"\xc3" + flood + "ab"}, "ab"},
      {"cut short before the run's line feed, continued after it", {"\xc3\r\n" + flood + "a", "\xa9"}, "a" + kBad},
      {"cut short at the end of a piece, a run in the next", {"ab\xe2\x94", flood + "xy"}, "xy"},
      {"cut short before a control", {"\xe2\x94\r" + flood + "z"}, "z"},
      {"split across pieces before a run", {"\xe2", "\x94", "\x80" + flood + "\xe2\x94\x80"}, "\xe2\x94\x80"},
      {"stray continuations after the run", {flood + "ab\x80\xbf"}, "ab" + kBad + kBad},
      {"overlong and surrogate forms", {"\xc0\x80\xed\xa0\x80" + flood + "q\xc0\x80"}, "q" + kBad},
      {"five-byte form split across pieces", {"\xf8\x88", "\x80\x80\x80" + flood + "k"}, "k"},
      {"bytes that start nothing", {flood + "\xfe\xff"}, kBad + kBad},
      {"past U+10FFFF", {flood + "\xf4\x90\x80\x80\xf8\x88\x80\x80\x80\xfc\x84\x80", "\x80\x80\x80"}, kBad + kBad + kBad},
      {"combining mark after the run", {flood + "e\xcc\x81"}, "e\xcc\x81"},
      {"combining mark at a piece's start after the run", {flood + "e", "\xcc\x81x"}, "e\xcc\x81x"},
      {"combining mark split across pieces", {flood + "e\xcc", "\x81"}, "e\xcc\x81"},
      {"combining mark after a cut line feed", {flood, "\xcc\x81x"}, "x"},
      {"combining mark on the last column, in the same piece", {flood + "0123456789\xcc\x81"}, "012345678" "9\xcc\x81"},
      {"repeat right after the run", {flood + "xyz\x1b[3b"}, "xyzzzz"},
      {"repeat in the next piece", {flood + "xyz", "\x1b[3b"}, "xyzzzz"},
      {"repeat split across pieces", {flood + "xyz\x1b[", "3", "b"}, "xyzzzz"},
      {"repeat after a run that ends in a line feed", {flood + "xy\r\n", "\x1b[2b"}, "yy"},
      {"repeat of a character cut short", {flood + "a\xc3", "\x1b[2b"}, "a" + kBad + kBad + kBad},
      {"repeat after a combining mark at a piece's start", {flood + "a", "\xcc\x81\x1b[3b"}, "a\xcc\x81"},
      {"repeat after a combining mark split across pieces", {flood + "a\xcc", "\x81\x1b[3b"}, "a\xcc\x81"},
      // libvterm would repeat a lone mark, of no width, for ever.
      {"repeat after a lone combining mark", {flood + "a\x1b[2C\xcc\x81\x1b[3b"}, "a  \xcc\x81"},
      {"repeat after a mark that ends a control sequence", {flood + "a\x1b[2C\x1b[\x80\xcc\x81\x1b[3b"},
       "a  \xcc\x81"},
      {"repeat after a mark joined to a character cut short", {flood + "0123\xe2\x94", "\xcc", "\x81", "\x1b[3", "b"},
       "0123" + kBad + "\xcc\x81"},
      {"the same on the last column", {flood + "012345678\xe2\x94", "\xcc", "\x81", "\x1b[3", "b"},
       "012345678" + kBad + "\xcc\x81"},
      // libvterm by itself would put the mark on the next line.
      {"combining mark at a piece's start after the last column", {flood + "0123456789", "\xcc\x81"},
       "0123456789\xcc\x81"},
      {"combining mark split across pieces after the last column", {flood + "0123456789\xcc", "\x81\xcc\x82"},
       "0123456789\xcc\x81\xcc\x82"},
      {"the same after a letter of 128 and up", {flood + "012345678\xc3\xa9", "\xcc\x81"},
       "012345678\xc3\xa9\xcc\x81"},
  };
  for (const Case& c : cases) {
    Emulated fast(3, 10, true), slow(3, 10, false);
    for (const std::string& piece : c.pieces) {
      EmulatorFeed(fast.emu, piece.data(), piece.size());
      EmulatorFeed(slow.emu, piece.data(), piece.size());
      ASSERT_EQ(Difference(fast.emu, slow.emu), "") << c.name;
    }
    EXPECT_GT(fast.emu.cutBytes, 0u) << c.name;
    EXPECT_EQ(RowText(fast.emu, 3), c.lastRow) << c.name;
  }
}

// A flood of plain lines hardly reaches libvterm.
TEST(ScreenEmulatorCut, AFloodOfLinesIsCutToTheLastScreenful) {
  Emulated fast(24, 80, true), slow(24, 80, false);
  std::string flood;
  for (int i = 0; flood.size() < (1u << 20); ++i) flood += "line " + std::to_string(i) + " of the flood\r\n";
  flood += "\x1b[1mbold";
  for (size_t at = 0; at < flood.size(); at += 65536) {
    size_t n = std::min<size_t>(65536, flood.size() - at);
    EmulatorFeed(fast.emu, flood.data() + at, n);
    EmulatorFeed(slow.emu, flood.data() + at, n);
  }
  EXPECT_EQ(Difference(fast.emu, slow.emu), "");
  EXPECT_GT(fast.emu.cutBytes, flood.size() * 9 / 10);
}

}  // namespace
