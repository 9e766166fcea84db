// Follows the shell's output byte by byte, beside the emulator, for what the
// emulator does not tell: whether a sequence is half-way through, and the
// modes the pop-up must change and then put back exactly.
#pragma once

#include <cstddef>
#include <map>
#include <string>

// An unended string cannot hold the hot key off for longer than this.
constexpr size_t kLongestString = 64u << 10;

struct OutputScanner {
  enum State { kGround, kEscape, kEscapeIntermediate, kCsi, kString };
  State state = kGround;
  int utf8Left = 0;  // continuation bytes still due
  std::string params;  // of the CSI sequence being read
  std::string intermediates;  // of the CSI sequence being read
  char designating = 0;  // '(' or ')' after Esc, waiting for the set
  size_t stringLength = 0;  // bytes of the string being read

  std::map<int, bool> privateModes;  // DECSET / DECRST seen
  bool insertMode = false;
  bool keypadApplication = false;  // DECKPAM / DECKPNM
  int cursorStyle = -1;  // DECSCUSR; -1 never set
  char g0 = 'B', g1 = 'B';
  bool shiftOut = false;
  int scrollTop = 1, scrollBottom = 0;  // 0: to the last row
};

void ScanOutput(OutputScanner& scan, const char* bytes, size_t length);
// Scans up to the first point after which no sequence is open, and returns
// how many bytes that took: 0 when none is open now, length when the bytes
// end inside one.
size_t ScanToSafePoint(OutputScanner& scan, const char* bytes, size_t length);
// True when the last byte ended a character and no sequence is open.
bool BetweenSequences(const OutputScanner& scan);
// True inside a control string (OSC, DCS, APC, PM, SOS).
bool InsideString(const OutputScanner& scan);
// Takes an unended string as ended, as the terminal will at the next Esc.
void EndString(OutputScanner& scan);
bool PrivateModeSet(const OutputScanner& scan, int mode);
// Whether the output has switched the terminal to its alternate screen.
bool ScannedAltScreen(const OutputScanner& scan);
// Forgets what a full reset (RIS) clears.
void ResetModes(OutputScanner& scan);

// What the pop-up sends before it draws: mouse reporting on (in the SGR
// encoding or the X10 one), origin and insert modes off, the ASCII
// character set.
std::string PopUpModes(bool sgrMouse);
// What puts the terminal's modes back as the shell had them after PopUpModes.
std::string ShellModes(const OutputScanner& scan);
