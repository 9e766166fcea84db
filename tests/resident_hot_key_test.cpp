#include "resident/hot_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Feed {
  std::string pass;
  int hits = 0;
};

// Each press's rest is matched again, as the next pop-up would take it.
Feed Match(int hotKey, const std::vector<std::string>& chunks, bool flushAtEnd = true) {
  HotKeyMatcher m = MakeHotKeyMatcher(hotKey);
  Feed f;
  for (std::string c : chunks) {
    std::string rest;
    while (MatchHotKey(m, c.data(), c.size(), f.pass, rest)) {
      ++f.hits;
      c.swap(rest);
      rest.clear();
    }
  }
  if (flushAtEnd) f.pass += FlushHotKey(m);
  return f;
}

TEST(ResidentHotKey, SequencesCarryTheModifiers) {
  auto has = [](int hotKey, const std::string& seq) {
    for (const std::string& s : HotKeySequences(hotKey))
      if (s == seq) return true;
    return false;
  };
  EXPECT_TRUE(has(59, "\x1bOP"));
  EXPECT_FALSE(has(59, "\x1b[1;2P"));
  EXPECT_TRUE(has(59 | 0x200, "\x1b[1;2P"));  // left Shift
  EXPECT_TRUE(has(59 | 0x100, "\x1b[1;2P"));  // right Shift: the same on a terminal
  EXPECT_TRUE(has(59 | 0x400, "\x1b[1;5P"));
  EXPECT_TRUE(has(35 | 0x800, "\x1bh"));  // Alt+H
  EXPECT_FALSE(has(59 | 0x400, "\x1bOP"));
}

TEST(ResidentHotKey, TakenOutOfTheStream) {
  struct Case {
    int hotKey;
    std::vector<std::string> chunks;
    std::string pass;
    int hits;
  };
  const Case cases[] = {
      {59, {"ls\r"}, "ls\r", 0},
      {59, {"ab\x1bOPcd"}, "abcd", 1},
      {59, {"ab\x1b", "O", "Pcd"}, "abcd", 1},  // split across reads
      {59, {"\x1bOP\x1bOP"}, "", 2},
      {59, {"\x1b[1;2P"}, "\x1b[1;2P", 0},  // Shift+F1 is not F1
      {59 | 0x200, {"x\x1b[1;2", "Py"}, "xy", 1},
      {59, {"\x1b[A"}, "\x1b[A", 0},  // other keys pass untouched
      {59, {"\x1bOQ"}, "\x1bOQ", 0},
      {35 | 0x800, {"\x1bh", "h"}, "h", 1},
      {59, {"\x1b"}, "\x1b", 0},  // a lone Esc goes on once nothing follows
      {59, {"\xc3\xa9\x1bO"}, "\xc3\xa9\x1bO", 0},
  };
  for (const Case& c : cases) {
    Feed f = Match(c.hotKey, c.chunks);
    std::string shown;
    for (const auto& s : c.chunks) shown += s + "|";
    EXPECT_EQ(f.pass, c.pass) << shown;
    EXPECT_EQ(f.hits, c.hits) << shown;
  }
}

TEST(ResidentHotKey, HoldsBackOnlyAPossibleStart) {
  HotKeyMatcher m = MakeHotKeyMatcher(59);
  std::string pass, rest;
  EXPECT_FALSE(MatchHotKey(m, "abc\x1bO", 5, pass, rest));
  EXPECT_EQ(pass, "abc");
  EXPECT_EQ(m.pending, "\x1bO");
  EXPECT_FALSE(MatchHotKey(m, "x", 1, pass, rest));
  EXPECT_EQ(pass, "abc\x1bOx");
  EXPECT_TRUE(m.pending.empty());
  EXPECT_TRUE(rest.empty());
}

// What follows the press in the same read is the viewer's, byte for byte: a
// quick Esc closes it, a second press is the viewer's to drop.
TEST(ResidentHotKey, BytesAfterThePressAreLeftForTheViewer) {
  struct Case {
    std::string bytes;
    std::string pass;
    std::string rest;
  };
  const Case cases[] = {
      {"ab\x1bOPcd", "ab", "cd"},
      {"\x1bOP\x1b", "", "\x1b"},
      {"x\x1bOP\x1bOPy", "x", "\x1bOPy"},
      {"\x1bOP\x1b[200~pasted", "", "\x1b[200~pasted"},
  };
  for (const Case& c : cases) {
    HotKeyMatcher m = MakeHotKeyMatcher(59);
    std::string pass, rest;
    EXPECT_TRUE(MatchHotKey(m, c.bytes.data(), c.bytes.size(), pass, rest)) << testing::PrintToString(c.bytes);
    EXPECT_EQ(pass, c.pass);
    EXPECT_EQ(rest, c.rest);
    EXPECT_TRUE(m.pending.empty());
  }
}

TEST(ResidentHotKey, NotTakenInsideAPaste) {
  const std::string start = "\x1b[200~", end = "\x1b[201~";
  struct Case {
    std::vector<std::string> chunks;
    std::string pass;
    int hits;
  };
  const Case cases[] = {
      {{start + "a\x1bOPb" + end}, start + "a\x1bOPb" + end, 0},
      {{"\x1b[20", "0~\x1bO", "P\x1b[2", "01~"}, start + "\x1bOP" + end, 0},  // marks split
      {{start + "a" + end + "\x1bOPz"}, start + "a" + end + "z", 1},  // after the paste it counts
      {{"\x1b[201~\x1bOP"}, "\x1b[201~", 1},  // a stray end mark changes nothing
  };
  for (const Case& c : cases) {
    Feed f = Match(59, c.chunks);
    EXPECT_EQ(f.pass, c.pass) << testing::PrintToString(c.chunks);
    EXPECT_EQ(f.hits, c.hits) << testing::PrintToString(c.chunks);
  }
}

}  // namespace
