#include "common/key_sequences.h"

#include <cstdint>

#include "common/console.h"
#include "common/cp437.h"

namespace {

constexpr char kEsc = '\x1b';

// A key the PC reports with character code 0: its scan codes alone, with
// Shift, Ctrl and Alt (0: the plain code, the Shift bit telling the rest),
// and how terminals send it.
struct ExtendedKey {
  int scan, shiftScan, ctrlScan, altScan;
  char final;      // CSI/SS3 final letter (CSI 1;m X with modifiers), or 0
  bool csiPlain;   // also sent as plain CSI X (arrows, Home, End)
  int tilde;       // CSI n ~, or 0
  int tilde2;      // the rxvt/putty alternative CSI n ~, or 0
  int shiftTilde;  // CSI n ~ that rxvt and the linux console send with Shift, or 0
  char linuxKey;   // linux console CSI [ X, or 0
};

constexpr ExtendedKey kExtendedKeys[] = {
    {72, 0, 141, 152, 'A', true, 0, 0, 0, 0},     // Up
    {80, 0, 145, 160, 'B', true, 0, 0, 0, 0},     // Down
    {77, 0, 116, 157, 'C', true, 0, 0, 0, 0},     // Right
    {75, 0, 115, 155, 'D', true, 0, 0, 0, 0},     // Left
    {71, 0, 119, 151, 'H', true, 1, 7, 0, 0},     // Home
    {79, 0, 117, 159, 'F', true, 4, 8, 0, 0},     // End
    {73, 0, 132, 153, 0, false, 5, 0, 0, 0},      // PgUp
    {81, 0, 118, 161, 0, false, 6, 0, 0, 0},      // PgDn
    {82, 0, 146, 162, 0, false, 2, 0, 0, 0},      // Ins
    {83, 0, 147, 163, 0, false, 3, 0, 0, 0},      // Del
    {59, 84, 94, 104, 'P', false, 11, 0, 0, 'A'},  // F1
    {60, 85, 95, 105, 'Q', false, 12, 0, 0, 'B'},  // F2
    {61, 86, 96, 106, 'R', false, 13, 0, 25, 'C'},  // F3
    {62, 87, 97, 107, 'S', false, 14, 0, 26, 'D'},  // F4
    {63, 88, 98, 108, 0, false, 15, 0, 28, 'E'},   // F5
    {64, 89, 99, 109, 0, false, 17, 0, 29, 0},     // F6
    {65, 90, 100, 110, 0, false, 18, 0, 31, 0},    // F7
    {66, 91, 101, 111, 0, false, 19, 0, 32, 0},    // F8
    {67, 92, 102, 112, 0, false, 20, 0, 33, 0},    // F9
    {68, 93, 103, 113, 0, false, 21, 0, 34, 0},    // F10
    {133, 135, 137, 139, 0, false, 23, 0, 0, 0},   // F11
    {134, 136, 138, 140, 0, false, 24, 0, 0, 0},   // F12
};

// Keys that give a character: scan code, the character alone and with Shift.
struct CharKey {
  int scan;
  char plain, shifted;
};

constexpr CharKey kCharKeys[] = {
    {1, kEsc, kEsc},   {2, '1', '!'},   {3, '2', '@'},   {4, '3', '#'},   {5, '4', '$'},
    {6, '5', '%'},     {7, '6', '^'},   {8, '7', '&'},   {9, '8', '*'},   {10, '9', '('},
    {11, '0', ')'},    {12, '-', '_'},  {13, '=', '+'},  {14, '\b', '\b'}, {15, '\t', '\t'},
    {16, 'q', 'Q'},    {17, 'w', 'W'},  {18, 'e', 'E'},  {19, 'r', 'R'},  {20, 't', 'T'},
    {21, 'y', 'Y'},    {22, 'u', 'U'},  {23, 'i', 'I'},  {24, 'o', 'O'},  {25, 'p', 'P'},
    {26, '[', '{'},    {27, ']', '}'},  {28, '\r', '\r'}, {30, 'a', 'A'}, {31, 's', 'S'},
    {32, 'd', 'D'},    {33, 'f', 'F'},  {34, 'g', 'G'},  {35, 'h', 'H'},  {36, 'j', 'J'},
    {37, 'k', 'K'},    {38, 'l', 'L'},  {39, ';', ':'},  {40, '\'', '"'}, {41, '`', '~'},
    {43, '\\', '|'},   {44, 'z', 'Z'},  {45, 'x', 'X'},  {46, 'c', 'C'},  {47, 'v', 'V'},
    {48, 'b', 'B'},    {49, 'n', 'N'},  {50, 'm', 'M'},  {51, ',', '<'},  {52, '.', '>'},
    {53, '/', '?'},    {57, ' ', ' '},
};

constexpr int kScanEsc = 1, kScanBackspace = 14, kScanTab = 15, kScanEnter = 28, kScanSpace = 57;

const ExtendedKey* FindExtended(int scan) {
  for (const ExtendedKey& k : kExtendedKeys)
    if (k.scan == scan) return &k;
  return nullptr;
}

const CharKey* FindCharKey(int scan) {
  for (const CharKey& k : kCharKeys)
    if (k.scan == scan) return &k;
  return nullptr;
}

// The key that types this character; shifted tells whether Shift was needed.
const CharKey* FindByChar(int ch, bool& shifted) {
  if (ch == 127 || ch == 8) ch = '\b';
  for (const CharKey& k : kCharKeys) {
    if (k.plain == ch) {
      shifted = false;
      return &k;
    }
    if (k.shifted == ch) {
      shifted = true;
      return &k;
    }
  }
  return nullptr;
}

bool HasShift(int mask) { return (mask & (kShiftLeft | kShiftRight)) != 0; }

// xterm modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4); meta counts as Alt.
int MaskFromModifier(int param) {
  if (param < 2) return 0;
  int bits = param - 1;
  int mask = 0;
  if (bits & 1) mask |= kShiftLeft;
  if (bits & (2 | 8)) mask |= kShiftAlt;
  if (bits & 4) mask |= kShiftCtrl;
  return mask;
}

int ModifierFromMask(int mask) {
  return 1 + (HasShift(mask) ? 1 : 0) + ((mask & kShiftAlt) ? 2 : 0) + ((mask & kShiftCtrl) ? 4 : 0);
}

int CharKeyCode(const CharKey& k, int mask) {
  bool shift = HasShift(mask), ctrl = (mask & kShiftCtrl) != 0, alt = (mask & kShiftAlt) != 0;
  if (alt) {
    switch (k.scan) {
      case kScanEsc: return -1;
      case kScanBackspace: return -14;
      case kScanTab: return -165;
      case kScanEnter: return -28;
      case kScanSpace: return ' ';
      default: break;
    }
    if (k.scan >= 2 && k.scan <= 13) return -(k.scan + 118);  // Alt+1 -120 ... Alt+= -131
    return -k.scan;
  }
  if (ctrl) {
    if (k.plain >= 'a' && k.plain <= 'z') return k.plain - 'a' + 1;
    switch (k.scan) {
      case kScanEsc: return 27;
      case kScanBackspace: return 127;
      case kScanTab: return -148;
      case kScanEnter: return 10;
      case 26: return 27;   // Ctrl+[
      case 43: return 28;   // Ctrl+backslash
      case 27: return 29;   // Ctrl+]
      case 7: return 30;    // Ctrl+^
      case 12: return 31;   // Ctrl+_
      case 3: return -3;    // Ctrl+@
      default: return 0;
    }
  }
  if (k.scan == kScanTab && shift) return kKeyShiftTab;
  if (k.scan == kScanBackspace) return kKeyBackspace;
  return static_cast<uint8_t>(shift ? k.shifted : k.plain);
}

int ExtendedKeyCode(const ExtendedKey& k, int mask) {
  if ((mask & kShiftAlt) && k.altScan) return -k.altScan;
  if ((mask & kShiftCtrl) && k.ctrlScan) return -k.ctrlScan;
  if (HasShift(mask) && k.shiftScan) return -k.shiftScan;
  return -k.scan;
}

// Accepts the scan codes the PC gives for Shift/Ctrl/Alt forms (Ctrl+Left
// 115...) as the plain key with that modifier.
void NormaliseScan(int& scan, int& mask) {
  for (const ExtendedKey& k : kExtendedKeys) {
    if (k.scan == scan) return;
    if (k.shiftScan == scan) {
      scan = k.scan, mask |= kShiftLeft;
      return;
    }
    if (k.ctrlScan == scan) {
      scan = k.scan, mask |= kShiftCtrl;
      return;
    }
    if (k.altScan == scan) {
      scan = k.scan, mask |= kShiftAlt;
      return;
    }
  }
}

InputEvent KeyEvent(int code, int shift) {
  InputEvent ev;
  ev.kind = InputEvent::kKey;
  ev.code = code;
  ev.shift = shift;
  return ev;
}

// Outcome of reading one event at the front of the pending bytes.
enum class Parse { kDone, kIncomplete, kSkip };

struct Result {
  Parse parse = Parse::kSkip;
  size_t used = 0;
  InputEvent event;  // kind kNone: the bytes mean nothing to us and are dropped
};

Result Done(size_t used, InputEvent ev) { return Result{Parse::kDone, used, ev}; }
Result Skip(size_t used) { return Result{Parse::kSkip, used, InputEvent{}}; }
Result Incomplete() { return Result{Parse::kIncomplete, 0, InputEvent{}}; }

// Longest control sequence we wait for; longer ones are junk.
constexpr size_t kMaxSequence = 40;

InputEvent ExtendedEvent(const ExtendedKey& k, int mask) {
  return KeyEvent(ExtendedKeyCode(k, mask), mask);
}

InputEvent CharEvent(int ch, int mask) {
  bool shifted = false;
  const CharKey* key = FindByChar(ch, shifted);
  if (!key) return InputEvent{};
  int code = CharKeyCode(*key, mask | (shifted ? kShiftLeft : 0));
  if (code == 0) return InputEvent{};
  return KeyEvent(code, mask);
}

Result MouseEvent(int b, int x, int y, bool release, int& held) {
  InputEvent ev;
  ev.row = y;
  ev.col = x;
  ev.shift = ((b & 4) ? kShiftLeft : 0) | ((b & 8) ? kShiftAlt : 0) | ((b & 16) ? kShiftCtrl : 0);
  static constexpr int kBit[4] = {kButtonLeft, kButtonMiddle, kButtonRight, 0};
  int button = b & 3;
  if (b & 64) {
    ev.kind = InputEvent::kWheel;
    if (button > 1) return Skip(0);  // sideways wheel
    ev.code = button == 0 ? -1 : 1;
  } else {
    ev.kind = InputEvent::kMouse;
    if (b & 32) {  // motion: the report says which button (if any) is down
      if (button == 3) held = 0;
      else held |= kBit[button];
    } else if (release) {
      held = (button == 3) ? 0 : (held & ~kBit[button]);
    } else if (button == 3) {  // X10 release: which button is not said
      held = 0;
    } else {
      held |= kBit[button];
    }
  }
  ev.buttons = held;
  return Done(0, ev);
}

// ESC [ < b ; x ; y (M | m)
Result ParseSgrMouse(std::string_view s, int& held) {
  int params[3] = {0, 0, 0};
  int n = 0;
  for (size_t i = 3; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      if (params[n] < 100000) params[n] = params[n] * 10 + (c - '0');
    } else if (c == ';') {
      if (++n > 2) return Skip(i + 1);
    } else if ((c == 'M' || c == 'm') && n == 2) {
      Result r = MouseEvent(params[0], params[1], params[2], c == 'm', held);
      r.used = i + 1;
      return r;
    } else {
      return Skip(i + 1);
    }
  }
  return s.size() > kMaxSequence ? Skip(s.size()) : Incomplete();
}

// ESC [ M b x y, each a byte offset by 32.
Result ParseX10Mouse(std::string_view s, int& held) {
  if (s.size() < 6) return Incomplete();
  int b = static_cast<uint8_t>(s[3]) - 32;
  int x = static_cast<uint8_t>(s[4]) - 32;
  int y = static_cast<uint8_t>(s[5]) - 32;
  if (b < 0 || x < 1 || y < 1) return Skip(6);
  Result r = MouseEvent(b, x, y, false, held);
  r.used = 6;
  return r;
}

InputEvent LetterFinalKey(char final, int mask) {
  for (const ExtendedKey& k : kExtendedKeys)
    if (k.final == final) return ExtendedEvent(k, mask);
  if (final == 'Z') return KeyEvent(kKeyShiftTab, mask | kShiftLeft);
  return InputEvent{};
}

InputEvent TildeKey(int number, int mask) {
  for (const ExtendedKey& k : kExtendedKeys) {
    if (k.tilde == number || (k.tilde2 != 0 && k.tilde2 == number)) return ExtendedEvent(k, mask);
    if (k.shiftTilde != 0 && k.shiftTilde == number) return ExtendedEvent(k, mask | kShiftLeft);
  }
  return InputEvent{};
}

// ESC [ params final, after the mouse forms have been ruled out.
Result ParseCsi(std::string_view s) {
  int params[4] = {0, 0, 0, 0};
  int n = 0;
  bool any = false;
  size_t i = 2;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      any = true;
      if (params[n] < 100000) params[n] = params[n] * 10 + (c - '0');
    } else if (c == ';' || c == ':') {
      if (n < 3) ++n;
    } else if (c >= 0x3C && c <= 0x3F) {
      // private parameter markers: nothing we decode uses them
    } else {
      break;
    }
  }
  if (i >= s.size()) return s.size() > kMaxSequence ? Skip(s.size()) : Incomplete();
  char final = s[i];
  size_t used = i + 1;
  // rxvt ends Ctrl and Shift forms of its tilde keys with ^, $ and @.
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    int mask = MaskFromModifier(params[1]);
    if (final == '^') mask |= kShiftCtrl;
    if (final == '$') mask |= kShiftLeft;
    if (final == '@') mask |= kShiftCtrl | kShiftLeft;
    if (params[0] == 27 && n >= 2)  // xterm modifyOtherKeys: 27 ; modifier ; character
      return Done(used, CharEvent(params[2], MaskFromModifier(params[1])));
    return Done(used, TildeKey(params[0], mask));
  }
  if (final == 'u') return Done(used, CharEvent(params[0], MaskFromModifier(params[1])));
  if (final < 0x40 || final > 0x7E) return Skip(used);  // intermediates and junk
  int modifier = n >= 1 ? params[1] : (any ? params[0] : 0);
  int mask = MaskFromModifier(modifier);
  if (final >= 'a' && final <= 'd')  // rxvt Shift+arrows
    return Done(used, LetterFinalKey(static_cast<char>(final - 'a' + 'A'), mask | kShiftLeft));
  return Done(used, LetterFinalKey(final, mask));
}

// ESC O [modifier] final
Result ParseSs3(std::string_view s) {
  size_t i = 2;
  int modifier = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') modifier = modifier * 10 + (s[i++] - '0');
  if (i >= s.size()) return s.size() > kMaxSequence ? Skip(s.size()) : Incomplete();
  char final = s[i];
  int mask = MaskFromModifier(modifier);
  size_t used = i + 1;
  if (final >= 'a' && final <= 'd')  // rxvt Ctrl+arrows
    return Done(used, LetterFinalKey(static_cast<char>(final - 'a' + 'A'), mask | kShiftCtrl));
  if (final == 'M') return Done(used, KeyEvent(kKeyEnter, mask));  // keypad Enter
  if (final >= 'j' && final <= 'y') {                              // keypad characters
    static constexpr char kKeypad[] = "*+,-./0123456789";
    return Done(used, KeyEvent(kKeypad[final - 'j'], mask));
  }
  if (final == 'Z') return Skip(used);
  return Done(used, LetterFinalKey(final, mask));
}

// A UTF-8 character, mapped to the code page 437 code showing its glyph.
Result ParseUtf8(std::string_view s, bool escWaited) {
  auto lead = static_cast<uint8_t>(s[0]);
  size_t len = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0) return Skip(1);
  // Wait for the rest unless a byte already there cannot belong to it.
  for (size_t i = 1; i < len && i < s.size(); ++i)
    if ((static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return Skip(i);
  if (s.size() < len) return escWaited ? Skip(s.size()) : Incomplete();
  char32_t cp = 0;
  if (DecodeUtf8(std::string(s.substr(0, len)), 0, cp) != len) return Skip(len);  // overlong, surrogate
  int ch = UnicodeToCp437(cp);
  if (ch <= 0) return Skip(len);
  // The glyphs of codes 8, 9, 10, 13 and 27 would read as Backspace, Tab,
  // Ctrl+J, Enter and Esc: a pasted arrow or note must not act as a key.
  if (ch == 8 || ch == 9 || ch == 10 || ch == 13 || ch == 27) return Skip(len);
  return Done(len, KeyEvent(ch, 0));
}

Result ParseEscape(std::string_view s, bool escWaited, int& held);

// Esc followed by something that is not a sequence: Alt with that key.
Result ParseAltKey(std::string_view s, bool escWaited, int& held) {
  auto c = static_cast<uint8_t>(s[1]);
  if (c == kEsc) {
    // Esc Esc sequence: rxvt and the linux console send Alt this way.
    if (s.size() == 2) return escWaited ? Done(1, KeyEvent(kKeyEsc, 0)) : Incomplete();
    if (s[2] != '[' && s[2] != 'O') return Done(1, KeyEvent(kKeyEsc, 0));
    Result inner = ParseEscape(s.substr(1), escWaited, held);
    if (inner.parse == Parse::kIncomplete) return inner;
    if (inner.parse == Parse::kDone && inner.event.kind == InputEvent::kKey && inner.used > 1) {
      int mask = inner.event.shift | kShiftAlt;
      InputEvent ev = inner.event;
      ev.shift = mask;
      for (const ExtendedKey& k : kExtendedKeys)
        if (-inner.event.code == k.scan || -inner.event.code == k.shiftScan ||
            -inner.event.code == k.ctrlScan)
          ev.code = ExtendedKeyCode(k, mask);
      return Done(inner.used + 1, ev);
    }
    return Done(1, KeyEvent(kKeyEsc, 0));
  }
  switch (c) {
    case '\r': return Done(2, KeyEvent(-28, kShiftAlt));
    case '\t': return Done(2, KeyEvent(-165, kShiftAlt));
    case 0x7F:
    case '\b': return Done(2, KeyEvent(-14, kShiftAlt));
    default: break;
  }
  if (c >= 1 && c <= 26) {  // Esc + Ctrl+letter: Ctrl+Alt+letter
    bool shifted = false;
    const CharKey* key = FindByChar('a' + c - 1, shifted);
    return Done(2, KeyEvent(CharKeyCode(*key, kShiftAlt), kShiftAlt | kShiftCtrl));
  }
  if (c >= 32 && c < 127) {
    InputEvent ev = CharEvent(c, kShiftAlt);
    if (ev.kind == InputEvent::kKey) return Done(2, ev);
  }
  return Done(1, KeyEvent(kKeyEsc, 0));
}

Result ParseEscape(std::string_view s, bool escWaited, int& held) {
  if (s.size() == 1) return escWaited ? Done(1, KeyEvent(kKeyEsc, 0)) : Incomplete();
  Result r;
  if (s[1] == '[') {
    if (s.size() == 2) {
      r = Incomplete();
    } else if (s[2] == '<') {
      r = ParseSgrMouse(s, held);
    } else if (s[2] == 'M') {
      r = ParseX10Mouse(s, held);
    } else if (s[2] == '[') {  // linux console F1-F5
      if (s.size() < 4) {
        r = Incomplete();
      } else {
        r = Skip(4);
        for (const ExtendedKey& k : kExtendedKeys)
          if (k.linuxKey == s[3]) r = Done(4, ExtendedEvent(k, 0));
      }
    } else {
      r = ParseCsi(s);
    }
  } else if (s[1] == 'O') {
    r = s.size() == 2 ? Incomplete() : ParseSs3(s);
  } else {
    return ParseAltKey(s, escWaited, held);
  }
  if (r.parse != Parse::kIncomplete || !escWaited) return r;
  // Given up waiting: Esc [ and Esc O alone are Alt with that key.
  if (s.size() == 2) {
    InputEvent ev = CharEvent(s[1], kShiftAlt);
    return Done(2, ev);
  }
  return Done(1, KeyEvent(kKeyEsc, 0));
}

Result ParseOne(std::string_view s, bool escWaited, int& held) {
  auto c = static_cast<uint8_t>(s[0]);
  if (c == kEsc) return ParseEscape(s, escWaited, held);
  if (c == 0) return Skip(1);
  if (c == 0x7F) return Done(1, KeyEvent(kKeyBackspace, 0));
  if (c < 0x80) return Done(1, KeyEvent(c, 0));
  return ParseUtf8(s, escWaited);
}

void AddWithAlt(std::vector<std::string>& out, const std::vector<std::string>& plain) {
  for (const std::string& p : plain) out.push_back(std::string(1, kEsc) + p);
}

std::vector<std::string> ExtendedSequences(const ExtendedKey& k, int mask) {
  std::vector<std::string> out;
  const std::string csi = "\x1b[", ss3 = "\x1bO";
  bool shift = HasShift(mask), ctrl = (mask & kShiftCtrl) != 0, alt = (mask & kShiftAlt) != 0;
  if (mask == 0) {
    if (k.final && k.csiPlain) out.push_back(csi + k.final);
    if (k.final) out.push_back(ss3 + k.final);
    if (k.tilde) out.push_back(csi + std::to_string(k.tilde) + "~");
    if (k.tilde2) out.push_back(csi + std::to_string(k.tilde2) + "~");
    if (k.linuxKey) out.push_back(csi + "[" + k.linuxKey);
    return out;
  }
  std::string m = std::to_string(ModifierFromMask(mask));
  if (k.final) out.push_back(csi + "1;" + m + k.final);
  if (k.tilde) out.push_back(csi + std::to_string(k.tilde) + ";" + m + "~");
  if (k.final >= 'A' && k.final <= 'D' && !alt) {
    char lower = static_cast<char>(k.final - 'A' + 'a');
    if (shift && !ctrl) out.push_back(csi + lower);
    if (ctrl && !shift) out.push_back(ss3 + lower);
    if (k.final) out.push_back(ss3 + m + k.final);
  }
  if (!alt && (k.tilde2 || (k.tilde && !k.final))) {
    int number = k.tilde2 ? k.tilde2 : k.tilde;
    std::string n = csi + std::to_string(number);
    if (ctrl && !shift) out.push_back(n + "^");
    if (shift && !ctrl) out.push_back(n + "$");
    if (ctrl && shift) out.push_back(n + "@");
  }
  if (shift && !ctrl && !alt && k.shiftTilde) out.push_back(csi + std::to_string(k.shiftTilde) + "~");
  if (alt && !shift && !ctrl) AddWithAlt(out, ExtendedSequences(k, 0));
  return out;
}

// Esc before a key's bytes means Alt, except where the pair reads as
// something else: Esc [ and Esc O start sequences, Esc Esc is two Escs, and
// Esc before ^H, ^I, ^J, ^M is Alt with Backspace, Tab, Ctrl+J, Enter;
// Esc before the control codes 27 to 31 is not read as Alt.
bool AltPrefixReadsBack(const CharKey& k, const std::string& plain, bool shift) {
  if (plain[0] == kEsc || k.scan == 26 || (k.scan == 24 && shift)) return false;
  auto c = static_cast<uint8_t>(plain[0]);
  if (c > 26 && c < 32) return false;
  if (c == '\b' || c == '\t' || c == '\r' || c == '\n' || c == 0x7F) {
    static constexpr int kOwner[] = {kScanBackspace, kScanTab, kScanEnter, 36};
    int owner = c == '\t' ? kOwner[1] : c == '\r' ? kOwner[2] : c == '\n' ? kOwner[3] : kOwner[0];
    return k.scan == owner;
  }
  return true;
}

std::vector<std::string> CharSequences(const CharKey& k, int mask) {
  std::vector<std::string> out;
  int code = CharKeyCode(k, mask);
  if (code == 0) return out;
  bool shift = HasShift(mask), ctrl = (mask & kShiftCtrl) != 0, alt = (mask & kShiftAlt) != 0;
  std::vector<std::string> plain;  // the bytes without Alt
  if (k.scan == kScanTab && shift && !ctrl) {
    plain.push_back("\x1b[Z");
  } else if (k.scan == kScanBackspace && !ctrl) {
    plain = {"\x7f", "\b"};
  } else if (!ctrl) {
    plain.push_back(std::string(1, shift ? k.shifted : k.plain));
  } else {
    int c = CharKeyCode(k, mask & ~kShiftAlt);
    bool clash = c == 8 && k.scan != 35;  // ^H is Backspace unless it is Ctrl+H
    if (c >= 1 && c <= 31 && !clash && k.scan != kScanEsc) plain.push_back(std::string(1, static_cast<char>(c)));
  }
  if (!alt) {
    out = plain;
  } else if (!plain.empty() && AltPrefixReadsBack(k, plain[0], shift)) {
    AddWithAlt(out, plain);
  }
  if (mask != 0) {
    int ch = static_cast<uint8_t>(k.plain);
    if (k.scan == kScanBackspace) ch = 127;
    std::string m = std::to_string(ModifierFromMask(mask));
    out.push_back("\x1b[" + std::to_string(ch) + ";" + m + "u");
    out.push_back("\x1b[27;" + m + ";" + std::to_string(ch) + "~");
  }
  return out;
}

}  // namespace

void DecoderFeed(KeyDecoder& dec, std::string_view bytes) { dec.pending.append(bytes); }

bool DecoderNext(KeyDecoder& dec, InputEvent& event, bool escWaited) {
  while (!dec.pending.empty()) {
    Result r = ParseOne(dec.pending, escWaited, dec.buttons);
    if (r.parse == Parse::kIncomplete) return false;
    dec.pending.erase(0, r.used > 0 ? r.used : 1);
    if (r.parse == Parse::kDone && r.event.kind != InputEvent::kNone &&
        !(r.event.kind == InputEvent::kKey && r.event.code == 0)) {
      event = r.event;
      return true;
    }
  }
  return false;
}

int PcKeyCode(int scan, int shiftMask) {
  NormaliseScan(scan, shiftMask);
  if (const ExtendedKey* k = FindExtended(scan)) return ExtendedKeyCode(*k, shiftMask);
  if (const CharKey* k = FindCharKey(scan)) return CharKeyCode(*k, shiftMask);
  return 0;
}

std::vector<std::string> KeySequences(int scan, int shiftMask) {
  NormaliseScan(scan, shiftMask);
  int mask = shiftMask & (kShiftLeft | kShiftRight | kShiftCtrl | kShiftAlt);
  if (const ExtendedKey* k = FindExtended(scan)) return ExtendedSequences(*k, mask);
  if (const CharKey* k = FindCharKey(scan)) return CharSequences(*k, mask);
  return {};
}
