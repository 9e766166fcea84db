// The emulator's short cut for plain text that scrolls away: the screen it
// gives is the screen libvterm makes from every byte.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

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
      for (int i = 0; same && i < VTERM_MAX_CHARS_PER_CELL; ++i) {
        same = x.chars[i] == y.chars[i];
        if (x.chars[i] == 0) break;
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
// that change how text goes in.
std::string RandomOutput(std::mt19937& rng, int rows, int cols) {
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
  auto line = [&](std::string& out) {
    int length = pick(3) == 0 ? pick(3 * cols) : pick(cols + 1);
    for (int i = 0; i < length; ++i) out += kGlyphs[pick(10)];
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
      out += kSequences[pick(sizeof kSequences / sizeof kSequences[0])];
    } else if (pick(10) == 0) {
      out += "\x1b" "c";
    }
  }
  return out;
}

// Random mixes fed to one emulator that cuts and one that does not, in
// random pieces: after every piece both show the same.
TEST(ScreenEmulatorCut, SameScreenCursorAndPenAsEveryByte) {
  std::mt19937 rng(12345);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  size_t cut = 0, total = 0;
  for (int round = 0; round < 400; ++round) {
    int rows = 1 + pick(8), cols = 2 + pick(20);
    Emulated fast(rows, cols, true), slow(rows, cols, false);
    std::string output = RandomOutput(rng, rows, cols);
    for (size_t at = 0; at < output.size();) {
      size_t n = std::min(output.size() - at, static_cast<size_t>(1 + pick(200)));
      EmulatorFeed(fast.emu, output.data() + at, n);
      EmulatorFeed(slow.emu, output.data() + at, n);
      at += n;
      std::string diff = Difference(fast.emu, slow.emu);
      ASSERT_EQ(diff, "") << "round " << round << ", " << rows << "x" << cols << ", after byte " << at
                          << " of " << testing::PrintToString(output);
    }
    cut += fast.emu.cutBytes;
    total += output.size();
  }
  EXPECT_GT(cut, total / 10);  // the floods were cut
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
