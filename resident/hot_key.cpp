#include "resident/hot_key.h"

#include <algorithm>

#include "common/key_sequences.h"

std::vector<std::string> HotKeySequences(int hotKey) {
  int scan = hotKey & 0xFF;
  int mask = (hotKey >> 8) & 0x0F;
  if (mask & 3) mask |= 3;  // one Shift on a terminal
  std::vector<std::string> out = KeySequences(scan, mask);
  if (mask & 3) {
    std::vector<std::string> more = KeySequences(scan, mask & ~1);
    out.insert(out.end(), more.begin(), more.end());
  }
  out.erase(std::remove(out.begin(), out.end(), std::string()), out.end());
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

HotKeyMatcher MakeHotKeyMatcher(int hotKey) {
  HotKeyMatcher m;
  m.sequences = HotKeySequences(hotKey);
  return m;
}

int MatchHotKey(HotKeyMatcher& matcher, const char* bytes, size_t length, std::string& pass) {
  std::string data = matcher.pending;
  data.append(bytes, length);
  matcher.pending.clear();
  int hits = 0;
  size_t at = 0;
  while (at < data.size()) {
    bool whole = false, prefix = false;
    size_t wholeLength = 0;
    for (const std::string& seq : matcher.sequences) {
      size_t room = data.size() - at;
      if (room >= seq.size()) {
        if (data.compare(at, seq.size(), seq) == 0 && seq.size() > wholeLength) {
          whole = true;
          wholeLength = seq.size();
        }
      } else if (seq.compare(0, room, data, at, room) == 0) {
        prefix = true;
      }
    }
    // A longer sequence may still arrive: wait rather than take a shorter one.
    if (prefix) {
      matcher.pending = data.substr(at);
      break;
    }
    if (whole) {
      ++hits;
      at += wholeLength;
      continue;
    }
    pass += data[at];
    ++at;
  }
  return hits;
}

std::string FlushHotKey(HotKeyMatcher& matcher) {
  std::string out;
  out.swap(matcher.pending);
  return out;
}
