#include "resident/output_scanner.h"

#include <cstdlib>

namespace {

// The mouse modes, in the order they are set again: the report encodings
// after the tracking modes.
constexpr int kMouseModes[] = {9, 1000, 1001, 1002, 1003, 1005, 1006, 1015};

void EndCsi(OutputScanner& scan, char final) {
  const std::string& p = scan.params;
  bool isPrivate = !p.empty() && p[0] == '?';
  if ((final == 'h' || final == 'l') && isPrivate) {
    size_t at = 1;
    while (at <= p.size()) {
      size_t semi = p.find(';', at);
      if (semi == std::string::npos) semi = p.size();
      if (semi > at) scan.privateModes[std::atoi(p.c_str() + at)] = final == 'h';
      at = semi + 1;
    }
  } else if ((final == 'h' || final == 'l') && p == "4") {
    scan.insertMode = final == 'h';
  } else if (final == 'r' && (p.empty() || (p[0] >= '0' && p[0] <= '9') || p[0] == ';')) {
    int top = std::atoi(p.c_str());
    size_t semi = p.find(';');
    int bottom = semi == std::string::npos ? 0 : std::atoi(p.c_str() + semi + 1);
    scan.scrollTop = top < 1 ? 1 : top;
    scan.scrollBottom = bottom;
  }
}

}  // namespace

void ResetModes(OutputScanner& scan) {
  scan.privateModes.clear();
  scan.insertMode = false;
  scan.g0 = scan.g1 = 'B';
  scan.shiftOut = false;
  scan.scrollTop = 1;
  scan.scrollBottom = 0;
}

void ScanOutput(OutputScanner& scan, const char* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x18 || b == 0x1A) {  // CAN and SUB abandon any sequence
      scan.state = OutputScanner::kGround;
      continue;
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
          scan.utf8Left = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
        } else if (b >= 0x80 && b < 0xC0) {
          if (scan.utf8Left > 0) --scan.utf8Left;
        } else {
          scan.utf8Left = 0;
        }
        break;
      case OutputScanner::kEscape:
        scan.state = OutputScanner::kGround;
        if (b == '[') {
          scan.state = OutputScanner::kCsi;
          scan.params.clear();
        } else if (b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X') {
          scan.state = OutputScanner::kString;
        } else if (b == '(' || b == ')') {
          scan.designating = static_cast<char>(b);
          scan.state = OutputScanner::kEscapeIntermediate;
        } else if (b >= 0x20 && b <= 0x2F) {
          scan.designating = 0;
          scan.state = OutputScanner::kEscapeIntermediate;
        } else if (b == 'c') {
          ResetModes(scan);
        } else if (b == 0x1B) {
          scan.state = OutputScanner::kEscape;
        }
        break;
      case OutputScanner::kEscapeIntermediate:
        if (b >= 0x20 && b <= 0x2F) break;
        if (scan.designating == '(') scan.g0 = static_cast<char>(b);
        if (scan.designating == ')') scan.g1 = static_cast<char>(b);
        scan.state = OutputScanner::kGround;
        break;
      case OutputScanner::kCsi:
        if (b >= 0x40 && b <= 0x7E) {
          EndCsi(scan, static_cast<char>(b));
          scan.state = OutputScanner::kGround;
        } else if (b == 0x1B) {
          scan.state = OutputScanner::kEscape;
        } else if (b >= 0x20 && scan.params.size() < 64) {
          scan.params += static_cast<char>(b);
        }
        break;
      case OutputScanner::kString:
        if (b == 0x07) scan.state = OutputScanner::kGround;
        else if (b == 0x1B) scan.state = OutputScanner::kStringEscape;
        break;
      case OutputScanner::kStringEscape:
        scan.state = b == '\\' ? OutputScanner::kGround : OutputScanner::kString;
        break;
    }
  }
}

bool BetweenSequences(const OutputScanner& scan) {
  return scan.state == OutputScanner::kGround && scan.utf8Left == 0;
}

bool PrivateModeSet(const OutputScanner& scan, int mode) {
  auto it = scan.privateModes.find(mode);
  return it != scan.privateModes.end() && it->second;
}

bool ScannedAltScreen(const OutputScanner& scan) {
  return PrivateModeSet(scan, 1049) || PrivateModeSet(scan, 1047) || PrivateModeSet(scan, 47);
}

std::string PopUpModes() {
  return "\x1b[?1000l\x1b[?1002l\x1b[?9l\x1b[?1005l\x1b[?1015l"
         "\x1b[?1003h\x1b[?1006h\x1b[?6l\x1b[4l\x1b(B\x0f";
}

std::string ShellModes(const OutputScanner& scan) {
  std::string out;
  for (int mode : kMouseModes) {
    if (!PrivateModeSet(scan, mode)) out += "\x1b[?" + std::to_string(mode) + "l";
  }
  for (int mode : kMouseModes) {
    if (PrivateModeSet(scan, mode)) out += "\x1b[?" + std::to_string(mode) + "h";
  }
  if (scan.insertMode) out += "\x1b[4h";
  out += std::string("\x1b(") + scan.g0 + "\x1b)" + scan.g1;
  if (scan.shiftOut) out += "\x0e";
  if (PrivateModeSet(scan, 6)) out += "\x1b[?6h";
  return out;
}
