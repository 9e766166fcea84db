/*
 * Tracks terminal output with a small state machine and remembers the modes it sets, so that a
 * pop-up can interrupt it and put them back. ScanOutput skips plain text quickly and passes the
 * other bytes to ScanByte, which collects a CSI sequence's parameters and lets EndCsi record their
 * effect at the final byte. The state lives in the OutputScanner between calls, so sequences may
 * be split across reads. PopUpModes changes the terminal but not the record, from which ShellModes
 * later builds the bytes that restore it.
 */
#include "resident/output_scanner.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The mouse modes, in the order they are set again: the report encodings
// after the tracking modes.
constexpr int kMouseModes[] = {9, 1000, 1001, 1002, 1003, 1005, 1006, 1015};

bool IsMouseMode(int mode) {
  for (int m : kMouseModes)
    if (m == mode) return true;
  return false;
}

// Modes never sent again: the screen switches and column mode clear or move
// things, and visibility and origin go with the cursor, last.
bool PutBackElsewhere(int mode) {
  return mode == 3 || mode == 47 || mode == 1047 || mode == 1048 || mode == 1049 || mode == 25 || mode == 6;
}

void EndCsi(OutputScanner& scan, char final) {
  const std::string& p = scan.params;
  bool isPrivate = !p.empty() && p[0] == '?';
  // An intermediate byte makes it a different command, whatever the final letter. Of these only
  // the cursor style counts: "4 q" records style 4.
  if (!scan.intermediates.empty()) {
    if (scan.intermediates == " " && final == 'q') scan.cursorStyle = std::atoi(p.c_str());
    return;
  }
  if ((final == 'h' || final == 'l') && isPrivate) {
    size_t at = 1;
    while (at <= p.size()) {
      size_t semi = p.find(';', at);
      if (semi == std::string::npos) semi = p.size();
      // One sequence may carry several modes: "?1000;1006h" records both as set, since atoi stops
      // at the semicolon. Empty parameters are skipped.
      if (semi > at) scan.privateModes[std::atoi(p.c_str() + at)] = final == 'h';
      at = semi + 1;
    }
  } else if ((final == 'h' || final == 'l') && p == "4") {
    // "5;20r" gives rows 5 to 20; a bare "r" gives top 1 and bottom 0, the whole screen. The test
    // on the first character keeps out private forms such as "?1r", which are not scroll regions.
    scan.insertMode = final == 'h';
  } else if (final == 'r' && (p.empty() || (p[0] >= '0' && p[0] <= '9') || p[0] == ';')) {
    int top = std::atoi(p.c_str());
    size_t semi = p.find(';');
    int bottom = semi == std::string::npos ? 0 : std::atoi(p.c_str() + semi + 1);
    scan.scrollTop = top < 1 ? 1 : top;
    scan.scrollBottom = bottom;
  }
}

void ScanByte(OutputScanner& scan, unsigned char b) {
  if (b == 0x18 || b == 0x1A) {  // CAN and SUB abandon any sequence
    scan.state = OutputScanner::kGround;
    return;
  }
  switch (scan.state) {
    case OutputScanner::kGround:
      if (b == 0x1B) {
        scan.state = OutputScanner::kEscape;
        scan.utf8Left = 0;
      } else if (b == 0x0E) {
        scan.shiftOut = true;
      } else if (b == 0x0F) {
        scan.shiftOut = false;
      } else if (b >= 0xC0 && b < 0xF8) {
        // The lead byte tells how many continuation bytes follow: 0xC3 one, 0xE2 two, 0xF0 three.
        // Until they have come, BetweenSequences stays false, so nothing is inserted inside a
        // character.
        scan.utf8Left = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
      } else if (b >= 0x80 && b < 0xC0) {
        if (scan.utf8Left > 0) --scan.utf8Left;
      } else {
        scan.utf8Left = 0;
      }
      break;
    case OutputScanner::kEscape:
      // Ground is the default: a two-byte sequence that no branch below handles, such as Esc 7, is
      // complete with this byte.
      scan.state = OutputScanner::kGround;
      if (b == '[') {
        scan.state = OutputScanner::kCsi;
        scan.params.clear();
        scan.intermediates.clear();
      } else if (b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X') {
        scan.state = OutputScanner::kString;
        scan.stringLength = 0;
      } else if (b == '(' || b == ')') {
        scan.designating = static_cast<char>(b);
        scan.state = OutputScanner::kEscapeIntermediate;
      } else if (b >= 0x20 && b <= 0x2F) {
        // Some other escape with an intermediate, such as Esc # 8: its final byte must be
        // consumed, but names no character set to record.
        scan.designating = 0;
        scan.state = OutputScanner::kEscapeIntermediate;
      } else if (b == 'c') {
        ResetModes(scan);
      } else if (b == '=' || b == '>') {
        scan.keypadApplication = b == '=';
      } else if (b == 0x1B) {
        scan.state = OutputScanner::kEscape;
      }
      break;
    case OutputScanner::kEscapeIntermediate:
      if (b >= 0x20 && b <= 0x2F) break;
      if (scan.designating == '(') scan.g0 = static_cast<char>(b);
      if (scan.designating == ')') scan.g1 = static_cast<char>(b);
      scan.state = b == 0x1B ? OutputScanner::kEscape : OutputScanner::kGround;
      break;
    case OutputScanner::kCsi:
      if (b >= 0x40 && b <= 0x7E) {
        EndCsi(scan, static_cast<char>(b));
        scan.state = OutputScanner::kGround;
      } else if (b == 0x1B) {
        scan.state = OutputScanner::kEscape;
      } else if (b >= 0x20 && b <= 0x2F) {
        // The limits here and on params bound the memory an endless sequence can take. Excess
        // bytes are dropped, but the sequence still ends at its final byte.
        if (scan.intermediates.size() < 4) scan.intermediates += static_cast<char>(b);
      } else if (b >= 0x30 && scan.params.size() < 64) {
        scan.params += static_cast<char>(b);
      }
      break;
    case OutputScanner::kString:
      // Terminals end a string at any Esc (ST is Esc \), and at BEL.
      if (b == 0x07) scan.state = OutputScanner::kGround;
      else if (b == 0x1B) scan.state = OutputScanner::kEscape;
      else if (++scan.stringLength >= kLongestString) scan.state = OutputScanner::kGround;
      break;
  }
}

}  // namespace

void ResetModes(OutputScanner& scan) {
  scan.privateModes.clear();
  scan.insertMode = false;
  scan.keypadApplication = false;
  scan.cursorStyle = -1;
  scan.g0 = scan.g1 = 'B';
  scan.shiftOut = false;
  scan.scrollTop = 1;
  scan.scrollBottom = 0;
}

void ScanOutput(OutputScanner& scan, const char* bytes, size_t length) {
  // Floods are mostly ASCII text, which between sequences changes nothing
  // but ends a character: it is passed over in a tight loop, so that the
  // relay is not held up by a call per byte.
  constexpr uint32_t kGroundControls = (1u << 0x0E) | (1u << 0x0F) | (1u << 0x18) | (1u << 0x1A) | (1u << 0x1B);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  size_t i = 0;
  while (i < length) {
    // Only in the ground state can text be skipped; inside a sequence the same bytes are
    // parameters or string content.
    if (scan.state == OutputScanner::kGround) {
      size_t start = i;
      while (i < length && p[i] < 0x80 && (p[i] >= 0x20 || !((kGroundControls >> p[i]) & 1u))) ++i;
      // An ASCII byte ends a character that was cut short, so its missing continuation bytes are
      // no longer awaited.
      if (i > start) scan.utf8Left = 0;
      if (i == length) break;
    }
    ScanByte(scan, p[i++]);
  }
}

size_t ScanToSafePoint(OutputScanner& scan, const char* bytes, size_t length) {
  // The check comes before each byte, so scanning stops right after the one that closes the
  // sequence. With Esc [ 3 already read, "1mab" returns 2 and leaves "ab" unscanned. ScanOutput
  // would not do here, as it consumes the whole input.
  size_t i = 0;
  while (i < length && !BetweenSequences(scan)) ScanByte(scan, static_cast<unsigned char>(bytes[i++]));
  return i;
}

bool BetweenSequences(const OutputScanner& scan) {
  return scan.state == OutputScanner::kGround && scan.utf8Left == 0;
}

bool InsideString(const OutputScanner& scan) { return scan.state == OutputScanner::kString; }

void EndString(OutputScanner& scan) {
  if (scan.state == OutputScanner::kString) scan.state = OutputScanner::kGround;
}

bool PrivateModeSet(const OutputScanner& scan, int mode) {
  auto it = scan.privateModes.find(mode);
  // A mode the output never mentioned counts as not set.
  return it != scan.privateModes.end() && it->second;
}

bool ScannedAltScreen(const OutputScanner& scan) {
  return PrivateModeSet(scan, 1049) || PrivateModeSet(scan, 1047) || PrivateModeSet(scan, 47);
}

std::string PopUpModes(bool sgrMouse) {
  // All-motion tracking (1003) is set after the other tracking modes are reset: where a terminal
  // keeps a single tracking setting, a later reset would switch it off again.
  return std::string("\x1b[?1000l\x1b[?1002l\x1b[?9l\x1b[?1005l\x1b[?1015l\x1b[?1003h") +
         (sgrMouse ? "\x1b[?1006h" : "\x1b[?1006l") + "\x1b[?6l\x1b[4l\x1b(B\x0f";
}

std::string ShellModes(const OutputScanner& scan) {
  std::string out;
  // All resets go out before any set, for the same reason. If the shell had 1000 and 1006 on, the
  // pop-up's 1003 is reset first, then 1000 and 1006 are set.
  for (int mode : kMouseModes) {
    if (!PrivateModeSet(scan, mode)) out += "\x1b[?" + std::to_string(mode) + "l";
  }
  for (int mode : kMouseModes) {
    if (PrivateModeSet(scan, mode)) out += "\x1b[?" + std::to_string(mode) + "h";
  }
  // Every other mode the program chose goes out as it chose it: cursor keys,
  // autowrap, bracketed paste, focus reports, cursor blink and the rest.
  for (const auto& [mode, set] : scan.privateModes) {
    if (IsMouseMode(mode) || PutBackElsewhere(mode)) continue;
    out += "\x1b[?" + std::to_string(mode) + (set ? "h" : "l");
  }
  out += scan.keypadApplication ? "\x1b=" : "\x1b>";
  // -1 means no style was ever chosen, and the terminal's own is left alone.
  if (scan.cursorStyle >= 0) out += "\x1b[" + std::to_string(scan.cursorStyle) + " q";
  if (scan.insertMode) out += "\x1b[4h";
  // The pop-up put ASCII in G0 and shifted in, so the sets go back first and the shift out follows
  // if it was in force.
  out += std::string("\x1b(") + scan.g0 + "\x1b)" + scan.g1;
  if (scan.shiftOut) out += "\x0e";
  // Setting origin mode moves the cursor home, so it comes last, and the caller must place the
  // cursor afterwards.
  if (PrivateModeSet(scan, 6)) out += "\x1b[?6h";
  return out;
}
