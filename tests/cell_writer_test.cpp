// The shared cell writer: whatever it sends, a terminal fed with it shows the
// display's cells in the right pens, and it sends little.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

#include "common/cell_writer.h"
#include "common/cp437.h"
#include "common/headless_frontend.h"

namespace {

// A terminal to feed the writer's output to.
struct Terminal {
  // UTF-8 has to be switched on here because the writer sends glyphs as UTF-8 bytes, such as the
  // three of the full block. The screen belongs to vt, so freeing vt in the destructor releases
  // both.
  Terminal(int rows, int cols) {
    vt = vterm_new(rows, cols);
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
  }
  ~Terminal() { vterm_free(vt); }
  void Feed(const std::string& s) { vterm_input_write(vt, s.data(), s.size()); }
  // Takes row and column from 1 as the console does; libvterm counts from 0.
  VTermScreenCell Cell(int row, int col) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen, VTermPos{row - 1, col - 1}, &c);
    return c;
  }
  // Returned as libvterm has it, counted from 0, so callers take 1 off the console's cursor before
  // comparing.
  VTermPos Cursor() const {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &p);
    return p;
  }
  VTerm* vt;
  VTermScreen* screen;
};

// The SGR number that would select this colour, to compare with a TerminalPen; the terminal's
// default colour gives 0. Indexes 8 to 15 continue from 90 or 100: foreground 12 gives 90 - 8 + 12
// = 94, background 1 gives 40 + 1 = 41.
int SgrColour(const VTermColor& c, bool background) {
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c)) return 0;
  int i = c.indexed.idx;
  return (i < 8 ? (background ? 40 : 30) : (background ? 100 : 90) - 8) + i;
}

// What differs between the terminal's cell and the display's: the glyph and
// the pen; a blank needs only what shows on it. Empty when nothing does.
std::string Difference(const Terminal& term, ColourMode mode, uint16_t want, int row, int col) {
  VTermScreenCell got = term.Cell(row, col);
  char32_t glyph = Cp437ToUnicode(CellChar(want));
  TerminalPen pen = PenFor(mode, CellAttr(want));
  std::string diff;
  // A cell erased and never written reads as 0, where the display holds a blank; both look the
  // same.
  if ((got.chars[0] == 0 ? U' ' : got.chars[0]) != glyph) diff += " glyph";
  if (SgrColour(got.bg, true) != pen.bg) diff += " background";
  if ((got.attrs.reverse != 0) != pen.reverse) diff += " reverse";
  if ((got.attrs.underline != 0) != pen.underline) diff += " underline";
  // Background, reverse and underline show on a blank too, so they are compared above for every
  // cell. The writer may leave the other three as they were when it sends a blank.
  if (glyph != U' ') {
    if (SgrColour(got.fg, false) != pen.fg) diff += " foreground";
    if ((got.attrs.bold != 0) != pen.bold) diff += " bold";
    if ((got.attrs.blink != 0) != pen.blink) diff += " blink";
  }
  return diff;
}

// One setting of the writer for the random test. The name becomes part of the test's name, so it
// must be unique and made of letters and digits.
struct WriterCase {
  ColourMode mode;
  bool rep;
  bool autoWrap;
  const char* name;
};

class CellWriterRandom : public testing::TestWithParam<WriterCase> {};

// Random changes, runs of one glyph, the pointer and the cursor moving: after
// every update the terminal shows exactly the display.
TEST_P(CellWriterRandom, TerminalShowsTheDisplayAfterEveryUpdate) {
  constexpr int kRows = 12, kCols = 30;
  HeadlessFrontend fe(kRows, kCols);
  Console con;
  ConsoleInit(con, &fe, kRows, kCols);
  Terminal term(kRows, kCols);
  // The terminal starts with stray text, a red background and the cursor away from home. The first
  // update has to clear all of this, as a new writer can't know what is on the screen.
  term.Feed("\x1b[41mgarbage\x1b[5;5Hmore");
  CellWriter w;
  w.mode = GetParam().mode;
  w.rep = GetParam().rep;
  w.autoWrap = GetParam().autoWrap;
  // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
  // pick(n) gives 0 to n - 1.
  std::mt19937 rng(7);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const uint8_t attrs[] = {0x07, 0x1E, 0x1F, 0x70, 0x8C, 0x01, 0x4F, 0x0F, 0x17, 0xF0};
  for (int round = 0; round < 300; ++round) {
    // One to four changes a round, as the count runs from pick(4) down to 0.
    for (int n = pick(4); n >= 0; --n) {
      int r1 = 1 + pick(kRows), c1 = 1 + pick(kCols);
      int r2 = std::min(kRows, r1 + pick(3)), c2 = std::min(kCols, c1 + pick(12));
      // Two times in three the glyph is one of only five, so equal neighbours and runs that can be
      // repeated come up often. The five include the blank and a glyph outside ASCII.
      uint8_t ch = pick(3) == 0 ? static_cast<uint8_t>(pick(256)) : static_cast<uint8_t>("= xy\xdb"[pick(5)]);
      uint8_t attr = attrs[pick(10)];
      if (pick(2)) {
        FillRect(con, r1, c1, r2, c2, attr, ch);
      } else {
        PutCell(con, r1, c1, ch, attr);
      }
    }
    if (pick(3) == 0) {
      FeedMouse(con, 1 + pick(kRows), 1 + pick(kCols), 0);
      if (pick(2)) ShowMouse(con);
      else HideMouse(con);
    }
    SetCursor(con, 1 + pick(kRows), 1 + pick(kCols));
    SetCursorVisible(con, pick(4) != 0);
    // Only the writer's memory is dropped; the terminal keeps its contents. The full redraw that
    // follows must still end in the right picture.
    if (round == 150) ForgetTerminal(w);  // something else drew over it
    // Taken once per round, so that both write calls and the comparison below agree on which cell
    // carries the pointer.
    int pointer = PointerIndex(con, true);
    std::string out;
    WriteCells(w, con, pointer, out);
    WriteCursor(w, con, pointer, out);
    term.Feed(out);
    SCOPED_TRACE(testing::Message() << "round " << round);
    for (int row = 1; row <= kRows; ++row) {
      for (int col = 1; col <= kCols; ++col) {
        int i = (row - 1) * kCols + (col - 1);
        uint16_t want = con.cells[static_cast<size_t>(i)];
        ASSERT_EQ(Difference(term, w.mode, i == pointer ? PointerCell(want) : want, row, col), "")
            << "row " << row << " col " << col;
      }
    }
    // A hidden cursor may be left anywhere, so its place counts only while it shows.
    if (con.cursor.visible) {
      EXPECT_EQ(term.Cursor().row, con.cursor.row - 1);
      EXPECT_EQ(term.Cursor().col, con.cursor.col - 1);
    }
    // A wrong cell already ends the test through ASSERT_EQ. This stops after a wrong cursor, which
    // would otherwise be reported again in later rounds.
    if (HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, CellWriterRandom,
                         testing::Values(WriterCase{ColourMode::kSixteen, false, false, "Sixteen"},
                                         WriterCase{ColourMode::kSixteen, true, false, "SixteenWithRep"},
                                         WriterCase{ColourMode::kSixteen, true, true, "SixteenWithRepAndWrap"},
                                         WriterCase{ColourMode::kEight, true, false, "EightWithRep"},
                                         WriterCase{ColourMode::kMono, false, true, "MonoWithWrap"},
                                         WriterCase{ColourMode::kMono, false, false, "Mono"}),
                         [](const testing::TestParamInfo<WriterCase>& param) { return param.param.name; });

// What one change costs, from a terminal known to show the blank display
// with the pen of light grey on black and the cursor at the top left.
TEST(CellWriter, SendsOnlyWhatAChangeNeeds) {
  // The expected bytes are exact. Every change leaves the cursor in column 1 of the row it writes
  // last, which the final check relies on. In the repeat sequence the count is of further copies:
  // 20 signs are one '=' and a 19.
  struct Case {
    const char* what;
    ColourMode mode;
    bool rep;
    void (*change)(Console&);
    std::string sent;
    bool autoWrap = false;
    bool repAsciiOnly = false;
  } cases[] = {
      {"a glyph where the cursor stands", ColourMode::kSixteen, false,
       [](Console& c) { PutCell(c, 1, 1, 'A', 0x07); }, "A"},
      {"only the background changes", ColourMode::kSixteen, false,
       [](Console& c) { PutCell(c, 1, 1, 'A', 0x17); }, "\x1b[44mA"},
      {"foreground and blink in one SGR", ColourMode::kSixteen, false,
       [](Console& c) { PutCell(c, 1, 1, 'A', 0x8E); }, "\x1b[93;5mA"},
      {"bright as bold on eight colours", ColourMode::kEight, false,
       [](Console& c) { PutCell(c, 1, 1, 'A', 0x0E); }, "\x1b[1;33mA"},
      {"a short gap is written again", ColourMode::kSixteen, false,
       [](Console& c) {
         // Writing the blank between costs one byte, less than any escape sequence that moves the
         // cursor.
         PutCell(c, 1, 1, 'a', 0x07);
         PutCell(c, 1, 3, 'c', 0x07);
       },
       "a c"},
      {"a long gap is skipped", ColourMode::kSixteen, false,
       [](Console& c) {
         // After the 'a' the cursor stands in column 2, so column 20 is 18 to the right: five
         // bytes instead of 18 blanks.
         PutCell(c, 1, 1, 'a', 0x07);
         PutCell(c, 1, 20, 'c', 0x07);
       },
       "a\x1b[18Cc"},
      {"a run repeated", ColourMode::kSixteen, true,
       [](Console& c) { FillRect(c, 1, 1, 1, 20, 0x07, '='); }, "=\x1b[19b"},
      {"a run written out without rep", ColourMode::kSixteen, false,
       [](Console& c) { FillRect(c, 1, 1, 1, 5, 0x07, '='); }, "====="},
      {"a short run of a wide glyph repeated", ColourMode::kSixteen, true,
       [](Console& c) { FillRect(c, 1, 1, 1, 3, 0x07, 0xDB); }, "\xe2\x96\x88\x1b[2b"},
      {"back to the start of the row", ColourMode::kSixteen, false,
       [](Console& c) {
         PutCell(c, 2, 10, 'x', 0x07);
         SetCursor(c, 2, 1);
       },
       "\x1b[2;10Hx"},
      {"the next row by a move", ColourMode::kSixteen, false,
       [](Console& c) {
         // After a glyph in column 80 the cursor waits at the row's end. Without autoWrap the
         // writer must not count on the next glyph wrapping, so it moves to row 2 itself.
         PutCell(c, 1, 80, 'x', 0x07);
         PutCell(c, 2, 1, 'y', 0x17);
         SetCursor(c, 2, 1);
       },
       "\x1b[79Cx\x1b[2H\x1b[44my"},
      {"the next row by wrapping, across a pen change", ColourMode::kSixteen, false,
       [](Console& c) {
         // The 'y' wraps by its own arrival, and the colour change sent in between doesn't disturb
         // that.
         PutCell(c, 1, 80, 'x', 0x07);
         PutCell(c, 2, 1, 'y', 0x17);
         SetCursor(c, 2, 1);
       },
       "\x1b[79Cx\x1b[44my", true},
      {"a wrap only to the start of the next row", ColourMode::kSixteen, false,
       [](Console& c) {
         // Wrapping would put the 'y' in column 1, not 2, so a full move is sent. The 'z' doesn't
         // follow a glyph in the last column and needs a move as well.
         PutCell(c, 1, 80, 'x', 0x07);
         PutCell(c, 2, 2, 'y', 0x07);
         PutCell(c, 4, 1, 'z', 0x07);
         SetCursor(c, 4, 1);
       },
       "\x1b[79Cx\x1b[2;2Hy\x1b[4Hz", true},
      // tmux takes a repeat after an ASCII glyph only.
      {"an ASCII run repeated where only ASCII repeats", ColourMode::kSixteen, true,
       [](Console& c) { FillRect(c, 1, 1, 1, 20, 0x07, '='); }, "=\x1b[19b", false, true},
      {"a run of a wide glyph written out where only ASCII repeats", ColourMode::kSixteen, true,
       [](Console& c) { FillRect(c, 1, 1, 1, 3, 0x07, 0xDB); }, "\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88", false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessFrontend fe(25, 80);
    Console con;
    ConsoleInit(con, &fe, 25, 80);
    CellWriter w;
    w.mode = c.mode;
    w.rep = c.rep;
    w.autoWrap = c.autoWrap;
    w.repAsciiOnly = c.repAsciiOnly;
    SetCursor(con, 1, 1);
    std::string out;
    // The first update brings the terminal to the known state that the expected strings start
    // from: cleared, pen 0x07, cursor visible at the top left. The -1 stands for no pointer, as no
    // cell has that index.
    WriteCells(w, con, -1, out);
    WriteCursor(w, con, -1, out);
    EXPECT_EQ(out, "\x1b[0;37;40m\x1b[H\x1b[2J\x1b[?25h");
    c.change(con);
    out.clear();
    WriteCells(w, con, -1, out);
    std::string cells = out;
    EXPECT_EQ(cells, c.sent);
    WriteCursor(w, con, -1, out);
    // Looks only at what WriteCursor added after the cells.
    EXPECT_EQ(out.substr(cells.size()), "\r");  // the cursor back at the row's start
  }
}

}  // namespace
