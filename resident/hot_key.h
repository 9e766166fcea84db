// The hot key in the terminal's input stream: the byte sequences that carry
// it, taken out wherever they occur, even split across reads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct HotKeyMatcher {
  std::vector<std::string> sequences;
  std::string pending;  // the start of a sequence, held back until it is decided
};

// The sequences of the hot key (low byte scan code, high byte shift mask; left
// and right Shift are both Shift on a terminal).
std::vector<std::string> HotKeySequences(int hotKey);
HotKeyMatcher MakeHotKeyMatcher(int hotKey);

// Appends to pass what goes on to the shell; returns the number of hot key
// presses taken out. Bytes that may still become the hot key are held back.
int MatchHotKey(HotKeyMatcher& matcher, const char* bytes, size_t length, std::string& pass);
// Gives up on a held-back start (no more bytes came): it goes on unchanged.
std::string FlushHotKey(HotKeyMatcher& matcher);
