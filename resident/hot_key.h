// The hot key in the terminal's input stream: the byte sequences that carry
// it, taken out wherever they occur, even split across reads, except inside
// a bracketed paste.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct HotKeyMatcher {
  std::vector<std::string> sequences;
  std::string pending;  // the start of a sequence, held back until it is decided
  bool inPaste = false;  // between the terminal's paste start and end marks
};

// The sequences of the hot key (low byte scan code, high byte shift mask; left
// and right Shift are both Shift on a terminal).
std::vector<std::string> HotKeySequences(int hotKey);
HotKeyMatcher MakeHotKeyMatcher(int hotKey);

// Appends to pass what goes on to the shell up to the first hot key press.
// True when a press was taken out: the bytes after it are in rest, untouched
// (they belong to the viewer). Bytes that may still become the hot key are
// held back.
bool MatchHotKey(HotKeyMatcher& matcher, const char* bytes, size_t length, std::string& pass,
                 std::string& rest);
// Gives up on a held-back start (no more bytes came): it goes on unchanged.
std::string FlushHotKey(HotKeyMatcher& matcher);
