// The ANSI console interpreter: scripts of bytes in, cells and cursor out.
#include "editor/ansi_console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Plays the whole string in one AnsiFeed call onto a blank display, spaces in attribute 7. The
// length comes from bytes.size(), so a NUL in the script is fed like any other byte. What AnsiFeed
// returns is dropped here; callers that care about a stop look at a.stopped.
AnsiConsole Play(const std::string& bytes, int rows = 25) {
  AnsiConsole a;
  AnsiStart(a, CellBuffer(static_cast<size_t>(rows * kAnsiCols), MakeCell(' ', 7)), rows);
  AnsiFeed(a, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return a;
}

// Reads along one row without going on to the next, so col + length - 1 must not pass 80. A length
// of 0 touches no cell, which lets a case with row and column 0 and an empty text check the cursor
// alone.
std::string Text(const AnsiConsole& a, int row, int col, size_t length) {
  std::string s;
  for (size_t i = 0; i < length; ++i)
    s += static_cast<char>(CellChar(AnsiCellAt(a, row, col + static_cast<int>(i))));
  return s;
}

struct Case {
  const char* what;
  std::string in;
  int row, col;        // where the expected text starts
  std::string text;
  int attr;            // of the first expected cell; -1 unchecked
  int curRow, curCol;  // 0: unchecked
};

// Each case gets a fresh console, so no colour, saved position or half-read sequence reaches the
// next one. The checks are EXPECTs: one failing case does not hide those after it.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    AnsiConsole a = Play(c.in);
    EXPECT_EQ(Text(a, c.row, c.col, c.text.size()), c.text) << c.what;
    if (c.attr >= 0) {
      EXPECT_EQ(CellAttr(AnsiCellAt(a, c.row, c.col)), c.attr) << c.what;
    }
    if (c.curRow != 0) {
      EXPECT_EQ(a.row, c.curRow) << c.what;
      EXPECT_EQ(a.col, c.curCol) << c.what;
    }
  }
}

// A std::string, so that joining it to the literals below with + works.
const std::string E = "\x1b[";

// Expected texts often run one blank past the last glyph to show that nothing more was drawn. From
// column 1 a TAB goes to column 9, and from there to 17; from 79 it stops at 80 instead of
// wrapping. Strings holding a NUL need their length given, or they would end at it.
TEST(AnsiConsole, ControlCodes) {
  Check({
      {"plain text", "AB", 1, 1, "AB ", 7, 1, 3},
      {"CR LF", "AB\r\nC", 2, 1, "C", 7, 2, 2},
      {"LF keeps the column", "AB\nC", 2, 3, "C", -1, 2, 4},
      {"BS moves back without erasing", "AB\bC", 1, 1, "AC", -1, 1, 3},
      {"BS on column 1", "\bA", 1, 1, "A", -1, 1, 2},
      {"TAB to the next multiple of 8", "A\tB", 1, 9, "B", -1, 1, 10},
      {"TAB from a stop", "\t\tB", 1, 17, "B", -1, 0, 0},
      {"TAB near the end stops at 80", E + "1;79H\t", 1, 80, " ", -1, 1, 80},
      {"BEL is not drawn", "A\aB", 1, 1, "AB", -1, 1, 3},
      {"other controls are glyphs", std::string("\x01\x02\x1f\x7f\xfe", 5), 1, 1,
       std::string("\x01\x02\x1f\x7f\xfe", 5), -1, 1, 6},
      {"a NUL is the glyph 0", std::string("A\0B", 3), 1, 1, std::string("A\0B", 3), -1, 0, 0},
  });
}

// The X drawn after a move shows where the cursor landed, and drawing it moves the cursor on by
// one: restoring 5;10 and writing X leaves it at 5;11.
TEST(AnsiConsole, CursorMovesAndPositions) {
  Check({
      {"up", E + "5;5H" + E + "2AX", 3, 5, "X", -1, 0, 0},
      {"up clamped", E + "99AX", 1, 1, "X", -1, 0, 0},
      {"down", E + "3BX", 4, 1, "X", -1, 0, 0},
      {"down clamped", E + "99BX", 25, 1, "X", -1, 0, 0},
      {"forward", E + "5CX", 1, 6, "X", -1, 0, 0},
      {"forward clamped", E + "200CX", 1, 80, "X", -1, 0, 0},
      {"back", E + "1;10H" + E + "3DX", 1, 7, "X", -1, 0, 0},
      {"back by default 1", "AB" + E + "DX", 1, 1, "AX", -1, 0, 0},
      {"zero counts as 1", E + "0CX", 1, 2, "X", -1, 0, 0},
      {"home", "AB" + E + "HX", 1, 1, "XB", -1, 0, 0},
      {"H", E + "3;4HX", 3, 4, "X", -1, 0, 0},
      {"f", E + "3;4fX", 3, 4, "X", -1, 0, 0},
      {"row defaults to 1", E + ";7HX", 1, 7, "X", -1, 0, 0},
      {"zeros are 1", E + "0;0HX", 1, 1, "X", -1, 0, 0},
      {"position clamped", E + "99;99H", 0, 0, "", -1, 25, 80},
      {"save and restore", E + "5;10H" + E + "s" + E + "HAB" + E + "uX", 5, 10, "X", -1, 5, 11},
      {"mode sequences ignored", "A" + E + "=7hB" + E + "?7lC" + E + "=3lD", 1, 1, "ABCD", -1, 1, 5},
  });
}

// Erased cells take the pen's attribute: 44 is a blue background, PC colour 1, under the default
// foreground 7, hence 0x17. The red case looks at column 4, one past the cursor, to see that the
// fill goes on.
TEST(AnsiConsole, ErasingUsesTheCurrentColours) {
  Check({
      {"2J clears and homes", "ABC" + E + "5;5HZ" + E + "2JX", 1, 1, "X  ", -1, 1, 2},
      {"2J clears everything", "ABC" + E + "5;5HZ" + E + "2J", 5, 5, " ", 7, 1, 1},
      {"2J in blue", E + "44m" + E + "2J", 25, 80, " ", 0x17, 1, 1},
      {"J erases to the end", "ABCDE" + E + "1;3H" + E + "J", 1, 1, "AB   ", -1, 1, 3},
      {"K erases to the end of the line", "ABCDE\r\nF" + E + "1;3H" + E + "K", 1, 1, "AB   ",
       -1, 1, 3},
      {"K leaves the next row", "ABCDE\r\nF" + E + "1;3H" + E + "K", 2, 1, "F", -1, 0, 0},
      {"K in red", "ABCDE" + E + "1;3H" + E + "41m" + E + "K", 1, 4, " ", 0x47, 0, 0},
  });
}

// ANSI and PC number red and blue the other way round: 31 becomes 4 and 34 becomes 1. The low four
// bits are the foreground with brightness as 8, the next three the background, and 0x80 is blink.
// So 31;44 makes 0x14, and reverse swaps the halves to 0x41.
TEST(AnsiConsole, GraphicRenditionInPcColours) {
  Check({
      {"bright red", E + "1;31mA", 1, 1, "A", 0x0C, 0, 0},
      {"blue", E + "34mA", 1, 1, "A", 0x01, 0, 0},
      {"green on brown", E + "32;43mA", 1, 1, "A", 0x62, 0, 0},
      {"cyan on magenta", E + "36;45mA", 1, 1, "A", 0x53, 0, 0},
      {"yellow is bright brown", E + "33m" + E + "1mA", 1, 1, "A", 0x0E, 0, 0},
      {"blink", E + "5mA", 1, 1, "A", 0x87, 0, 0},
      {"reverse", E + "7mA", 1, 1, "A", 0x70, 0, 0},
      {"reverse of red on blue", E + "31;44;7mA", 1, 1, "A", 0x41, 0, 0},
      {"0 resets", E + "1;5;31;42m" + E + "0mA", 1, 1, "A", 0x07, 0, 0},
      {"no parameter resets", E + "1;31m" + E + "mA", 1, 1, "A", 0x07, 0, 0},
      {"reset in the middle", E + "1;31;0;32mA", 1, 1, "A", 0x02, 0, 0},
      {"unknown numbers ignored", E + "31;99;4mA", 1, 1, "A", 0x04, 0, 0},
  });
}

// The wrap is not held back: a glyph in column 80 moves the cursor at once. On row 25 that scrolls
// before the next glyph comes, so Z ends up on row 24 and Q starts the new row 25.
TEST(AnsiConsole, WrapsAtColumn80AndScrollsPastTheLastRow) {
  Check({
      {"wrap", std::string(80, 'x') + "Y", 2, 1, "Y", -1, 2, 2},
      {"the cursor wraps as the last column is written", E + "1;80HZ", 1, 80, "Z", -1, 2, 1},
      {"LF on the last row scrolls", "TOP" + E + "25;1HA\nB", 24, 1, "A", -1, 25, 3},
      {"the scrolled row is gone", "TOP" + E + "25;1H\n", 1, 1, "   ", -1, 0, 0},
      {"second row moves up", "\r\nSECOND" + E + "25;1H\n", 1, 1, "SECOND", -1, 0, 0},
      {"wrap on the last row scrolls", E + "25;80HZQ", 24, 80, "Z", -1, 25, 2},
      {"the new row is blank", E + "25;80HZQ", 25, 1, "Q ", -1, 0, 0},
  });
  // The 25th row scrolls as its last column is written, and so does the 26th. That leaves 24 full
  // rows above a blank one with the cursor on it.
  AnsiConsole a = Play(std::string(26 * 80, 'x'));  // one row beyond the display
  EXPECT_EQ(a.row, 25);
  EXPECT_EQ(Text(a, 25, 1, 3), "   ");
  EXPECT_EQ(Text(a, 24, 78, 3), "xxx");
}

TEST(AnsiConsole, SubStopsBeforeTheMetadataRecord) {
  std::string record = "SAUCE00Title of the piece";
  AnsiConsole a = Play("AB\x1a" + record);
  EXPECT_TRUE(a.stopped);
  EXPECT_EQ(Text(a, 1, 1, 5), "AB   ");
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Text(a, r, 1, 80).find("SAUCE"), std::string::npos);
  // SUB inside a sequence stops as well; nothing after it counts.
  a = Play("A" + E + "3\x1a" + "CX");
  EXPECT_TRUE(a.stopped);
  EXPECT_EQ(Text(a, 1, 1, 4), "A   ");
  uint8_t more[] = {'Z'};
  // The stop outlasts the call that met it: later bytes are refused with false and draw nothing.
  EXPECT_FALSE(AnsiFeed(a, more, 1));
  EXPECT_EQ(Text(a, 1, 2, 1), " ");
}

// The huge numbers have 20 digits, more than 64 bits hold, and must still act as a clamped move: X
// lands on row 1, then Y on row 25 in column 2. In the long list the first two parameters, 1 and
// 1, decide the position and the final 3 has no effect.
TEST(AnsiConsole, HostileSequencesAreHarmless) {
  std::string many = E;
  for (int i = 0; i < 500; ++i) many += "1;";
  many += "3H";
  Check({
      {"huge parameter", E + "99999999999999999999AX" + E + "99999999999999999999BY", 25, 2,
       "Y", -1, 0, 0},
      {"hundreds of parameters", many + "X", 1, 1, "X", -1, 1, 2},
      {"unterminated at the end", "A" + E + "12", 1, 1, "A ", -1, 1, 2},
      {"ESC restarts a sequence", E + "1;2" + E + "3CX", 1, 4, "X", -1, 0, 0},
      {"a control breaks a sequence off", "AB" + E + "3\rX", 1, 1, "XB", -1, 0, 0},
      {"an unknown form is read to its end", E + "1 qX", 1, 1, "X", -1, 1, 2},
      {"a marker late in the sequence", E + "1?2HX", 1, 1, "X", -1, 1, 2},
      {"ESC without [", "\x1bXY", 1, 1, "XY", -1, 1, 3},
      {"ESC ESC [", "\x1b\x1b[2CX", 1, 3, "X", -1, 0, 0},
      {"unknown final", E + "5zX", 1, 1, "X", -1, 1, 2},
      {"restore without save", E + "9;9H" + E + "uX", 1, 1, "X", -1, 0, 0},
  });
  // Any bytes at all keep the cursor on the display.
  AnsiConsole a;
  AnsiStart(a, CellBuffer(25 * 80, MakeCell(' ', 7)), 25);
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  std::vector<uint8_t> chunk(4096);
  // The console is kept from round to round, so a sequence cut off at the end of one chunk goes on
  // in the next.
  for (int round = 0; round < 64 && !a.stopped; ++round) {
    for (uint8_t& b : chunk) {
      seed = seed * 1103515245 + 12345;
      // The low bits of such a generator repeat after a short period, so the byte is taken from
      // higher up.
      uint8_t v = static_cast<uint8_t>(seed >> 16);
      // Mostly the bytes sequences are made of, never SUB.
      const char kAlphabet[] = "\x1b[;0123456789=?HfABCDJKmsu\r\n\t\b ";
      // Odd values pick from the alphabet, even ones stay raw. The - 1 leaves out the literal's
      // closing NUL; of the 31 characters left, v = 33 picks index 2, the semicolon.
      b = (v & 1) ? static_cast<uint8_t>(kAlphabet[v % (sizeof kAlphabet - 1)]) : v;
      // A raw value can still be the stop code, which would end the loop early.
      if (b == kAnsiStop) b = 'x';
    }
    AnsiFeed(a, chunk.data(), chunk.size());
    ASSERT_GE(a.row, 1);
    ASSERT_LE(a.row, 25);
    ASSERT_GE(a.col, 1);
    ASSERT_LE(a.col, 80);
    ASSERT_EQ(a.cells.size(), 25u * 80u);
  }
}

// AnsiParse takes one byte at a time, and e keeps the event of the last one, the final letter. A
// parameter left empty comes out as -1, so it can be told from a written 0.
TEST(AnsiParser, ParametersAsGivenAndCapped) {
  AnsiParser p;
  AnsiEvent e;
  for (char ch : E + "1;;5m") e = AnsiParse(p, static_cast<uint8_t>(ch));
  ASSERT_EQ(e.kind, AnsiEventKind::kSequence);
  EXPECT_EQ(e.byte, 'm');
  ASSERT_EQ(e.count, 3);
  EXPECT_EQ(e.params[0], 1);
  EXPECT_EQ(e.params[1], -1);
  EXPECT_EQ(e.params[2], 5);
  std::string many = E;
  for (int i = 0; i < 300; ++i) many += "7;";
  // The same parser goes on after a finished sequence. Of the 300 parameters only kAnsiMaxParams
  // are counted, and the final letter is still recognised.
  for (char ch : many + "m") e = AnsiParse(p, static_cast<uint8_t>(ch));
  EXPECT_EQ(e.count, kAnsiMaxParams);
  for (char ch : E + "=7h") e = AnsiParse(p, static_cast<uint8_t>(ch));
  EXPECT_EQ(e.marker, '=');
  EXPECT_EQ(e.params[0], 7);
}

TEST(AnsiConsole, PlaysOntoWhatTheDisplayShowed) {
  AnsiConsole a;
  CellBuffer display(43 * 80, MakeCell('.', 0x1E));
  AnsiStart(a, display, 43);
  // The B on row 43 has nowhere to go and must not scroll. X goes to column 79 because in column
  // 80 it would wrap, scroll the display and end up on row 42.
  std::string s = E + "43;79H" + E + "BX";
  AnsiFeed(a, reinterpret_cast<const uint8_t*>(s.data()), s.size());
  EXPECT_EQ(CellChar(AnsiCellAt(a, 43, 79)), 'X');
  EXPECT_EQ(AnsiCellAt(a, 10, 10), MakeCell('.', 0x1E));
}

}  // namespace
