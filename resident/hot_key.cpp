#include "resident/hot_key.h"

#include <algorithm>

#include "common/key_sequences.h"

namespace {

// What a terminal puts around pasted text once the shell has asked for it.
const std::string kPasteStart = "\x1b[200~";
const std::string kPasteEnd = "\x1b[201~";

}  // namespace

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

bool MatchHotKey(HotKeyMatcher& matcher, const char* bytes, size_t length, std::string& pass,
                 std::string& rest) {
  std::string data = matcher.pending;
  data.append(bytes, length);
  matcher.pending.clear();
  size_t at = 0;
  while (at < data.size()) {
    // Inside a paste only its end mark counts; outside, the hot key and the
    // paste's start mark.
    const std::string* whole = nullptr;
    bool prefix = false;
    auto consider = [&](const std::string& seq) {
      size_t room = data.size() - at;
      if (room >= seq.size()) {
        if (data.compare(at, seq.size(), seq) == 0 && (!whole || seq.size() > whole->size())) whole = &seq;
      } else if (seq.compare(0, room, data, at, room) == 0) {
        prefix = true;
      }
    };
    if (matcher.inPaste) {
      consider(kPasteEnd);
    } else {
      for (const std::string& seq : matcher.sequences) consider(seq);
      consider(kPasteStart);
    }
    // A longer sequence may still arrive: wait rather than take a shorter one.
    if (prefix) {
      matcher.pending = data.substr(at);
      break;
    }
    if (whole == &kPasteStart || whole == &kPasteEnd) {
      matcher.inPaste = whole == &kPasteStart;
      pass += *whole;
      at += whole->size();
      continue;
    }
    if (whole) {
      rest.append(data, at + whole->size(), std::string::npos);
      return true;
    }
    pass += data[at];
    ++at;
  }
  return false;
}

std::string FlushHotKey(HotKeyMatcher& matcher) {
  std::string out;
  out.swap(matcher.pending);
  return out;
}
