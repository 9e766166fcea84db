/*
 * Feeds terminal output to the scanner and checks what it remembers: whether a sequence or
 * character is still unfinished, which modes the output has chosen, and how many bytes lead to the
 * next safe point. All state lives in the OutputScanner and carries over from one call to the
 * next, so a sequence may arrive in pieces. ShellModes turns that state back into sequences that
 * restore the modes. A last test compares scanning in one call with scanning byte by byte.
 */
#include "resident/output_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

namespace {

void Scan(OutputScanner& s, const std::string& bytes) { ScanOutput(s, bytes.data(), bytes.size()); }

TEST(ResidentOutputScanner, TellsWhenASequenceIsOpen) {
  struct Case {
    std::string bytes;
    bool between;
  };
  // Between means that other output could go here without cutting a sequence or a UTF-8 character
  // in two: \xe2 announces three bytes, so \xe2\x94 is still open. The two long strings bracket
  // the cut-off, one with kLongestString filler bytes and one with two fewer.
  const Case cases[] = {
      {"plain text", true},
      {"\x1b", false},
      {"\x1b[", false},
      {"\x1b[31", false},
      {"\x1b[31m", true},
      {"\x1b]0;title", false},
      {"\x1b]0;title\x07", true},
      {"\x1b]0;title\x1b\\", true},
      {"\x1bP+q", false},
      {"\x1b(", false},
      {"\x1b(0", true},
      {"\xc3", false},
      {"\xc3\xa9", true},
      {"\xe2\x94", false},
      {"\xe2\x94\x80", true},
      {"\x1b[31\x18", true},  // CAN abandons the sequence
      {"\x1b]0;title\x1b[1m", true},  // any Esc ends a string, as terminals do
      {"\x1b]0;title\x1b", false},
      {"\x1bPq" + std::string(kLongestString, 'x'), true},  // an unended string is cut off
      {"\x1b_" + std::string(kLongestString - 2, 'x'), false},
  };
  for (const Case& c : cases) {
    OutputScanner s;
    Scan(s, c.bytes);
    EXPECT_EQ(BetweenSequences(s), c.between) << testing::PrintToString(c.bytes);
  }
  OutputScanner split;
  Scan(split, "\x1b[3");
  Scan(split, "1");
  EXPECT_FALSE(BetweenSequences(split));
  Scan(split, "m");
  EXPECT_TRUE(BetweenSequences(split));
}

TEST(ResidentOutputScanner, FollowsTheModesThePopUpChanges) {
  OutputScanner s;
  // One sequence may set several modes, here 1000 and 1006. The 4h without a question mark is
  // insert mode, which is kept apart from the private modes.
  Scan(s, "\x1b[?1000;1006h\x1b[4h\x1b(0\x0e\x1b[?1049h");
  EXPECT_TRUE(PrivateModeSet(s, 1000));
  EXPECT_TRUE(PrivateModeSet(s, 1006));
  EXPECT_TRUE(PrivateModeSet(s, 1049));
  EXPECT_TRUE(s.insertMode);
  EXPECT_EQ(s.g0, '0');
  EXPECT_TRUE(s.shiftOut);
  std::string back = ShellModes(s);
  EXPECT_NE(back.find("\x1b[?1003l"), std::string::npos);  // the pop-up's own mode goes
  EXPECT_NE(back.find("\x1b[?1000h"), std::string::npos);
  EXPECT_NE(back.find("\x1b[?1006h"), std::string::npos);
  EXPECT_NE(back.find("\x1b[4h"), std::string::npos);
  EXPECT_NE(back.find("\x1b(0"), std::string::npos);
  // Order matters: many terminals treat the mouse tracking modes as one setting, so switching 1003
  // off last would undo the 1000 just restored.
  EXPECT_LT(back.find("\x1b[?1003l"), back.find("\x1b[?1000h"));

  // The literal is split before c because c is a hex digit and would be read as part of \x1b. This
  // full reset is what brings g0 back to 'B'; nothing else in the string touches it.
  Scan(s, "\x1b[?1000l\x1b[4l\x0f\x1b" "c");
  EXPECT_FALSE(PrivateModeSet(s, 1000));
  EXPECT_FALSE(s.insertMode);
  EXPECT_FALSE(s.shiftOut);
  EXPECT_EQ(s.g0, 'B');
  Scan(s, "\x1b[5;20r");
  EXPECT_EQ(s.scrollTop, 5);
  EXPECT_EQ(s.scrollBottom, 20);
}

TEST(ResidentOutputScanner, FindsTheNextSafePoint) {
  struct Case {
    std::string open;   // scanned first
    std::string bytes;  // scanned up to the safe point
    size_t taken;
  };
  // With \x1b[3 open, the 1 and the m complete the sequence, so 2 bytes are taken and "text" is
  // left. Nothing is taken when no sequence is open, and all of it when none closes.
  const Case cases[] = {
      {"", "text", 0},
      {"\x1b[3", "1mtext", 2},
      {"\x1b]0;t", "itle\x07more", 5},
      {"\xe2", "\x94\x80x", 2},
      {"\x1b[", "12;4", 4},  // still open at the end
  };
  for (const Case& c : cases) {
    OutputScanner s;
    Scan(s, c.open);
    EXPECT_EQ(ScanToSafePoint(s, c.bytes.data(), c.bytes.size()), c.taken) << testing::PrintToString(c.open + c.bytes);
  }
  OutputScanner s;
  Scan(s, "\x1b]2;never ended");
  EXPECT_TRUE(InsideString(s));
  EndString(s);
  EXPECT_TRUE(BetweenSequences(s));
}

TEST(ResidentOutputScanner, PutsBackEveryModeTheProgramChose) {
  OutputScanner s;
  // Modes switched off count as chosen too: 12l must come back as 12l, not be left out.
  Scan(s, "\x1b[?1;7;2004;1004h\x1b[?12l\x1b=\x1b[4 q\x1b[?1049h\x1b[?25l\x1b[?3h");
  std::string back = ShellModes(s);
  for (const char* mode : {"\x1b[?1h", "\x1b[?7h", "\x1b[?2004h", "\x1b[?1004h", "\x1b[?12l", "\x1b=", "\x1b[4 q"})
    EXPECT_NE(back.find(mode), std::string::npos) << testing::PrintToString(mode);
  // Screen switches and column mode would clear the screen; the cursor's
  // visibility goes out with the cursor.
  for (const char* mode : {"1049", "?25", "?3"}) EXPECT_EQ(back.find(mode), std::string::npos) << mode;
  Scan(s, "\x1b>\x1b[?2004l");
  back = ShellModes(s);
  EXPECT_NE(back.find("\x1b>"), std::string::npos);
  EXPECT_NE(back.find("\x1b[?2004l"), std::string::npos);
}

}  // namespace

// Text is scanned a run at a time: whatever the pieces, the scanner must end
// as it would byte by byte.
TEST(ResidentOutputScanner, RunsOfTextScanAsByteByByte) {
  const std::string alphabet[] = {"a", " ", "\r", "\n", "\x1b", "[", "?", "1049", ";", "h", "l", "m", "\x0e",
                                  "\x0f", "\x18", "\x1a", "\xc3", "\xa9", "\xe2\x94\x80", "\x80", "]", "\x07", "(",
                                  "0", "B", "r", "25", " q"};
  // The fixed seed gives the same 500 strings on every run, so a failure can be repeated. The
  // upper bits are used because the low bits of such a generator repeat quickly.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 500; ++round) {
    std::string bytes;
    int pieces = static_cast<int>(next() % 60);
    for (int k = 0; k < pieces; ++k) {
      const std::string& piece = alphabet[next() % std::size(alphabet)];
      // About one piece in three is a run of 0 to 19 x's, which gives the scanner text to take in
      // one go between the control bytes.
      bytes += next() % 3 == 0 ? std::string(next() % 20, 'x') : piece;
    }
    OutputScanner whole, bytewise;
    Scan(whole, bytes);
    for (char c : bytes) Scan(bytewise, std::string(1, c));
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_EQ(whole.state, bytewise.state);
    EXPECT_EQ(whole.utf8Left, bytewise.utf8Left);
    EXPECT_EQ(whole.params, bytewise.params);
    EXPECT_EQ(whole.privateModes, bytewise.privateModes);
    EXPECT_EQ(whole.shiftOut, bytewise.shiftOut);
    EXPECT_EQ(whole.g0, bytewise.g0);
    EXPECT_EQ(whole.cursorStyle, bytewise.cursorStyle);
    EXPECT_EQ(whole.scrollTop, bytewise.scrollTop);
    EXPECT_EQ(whole.scrollBottom, bytewise.scrollBottom);
  }
}
