// Follows the shell's output byte by byte, beside the emulator, for what the
// emulator does not tell: whether a sequence is half-way through, and the
// modes the pop-up must change and then put back exactly.
#pragma once

#include <cstddef>
#include <map>
#include <string>

struct OutputScanner {
  enum State { kGround, kEscape, kEscapeIntermediate, kCsi, kString, kStringEscape };
  State state = kGround;
  int utf8Left = 0;  // continuation bytes still due
  std::string params;  // of the CSI sequence being read
  char designating = 0;  // '(' or ')' after Esc, waiting for the set

  std::map<int, bool> privateModes;  // DECSET / DECRST seen
  bool insertMode = false;
  char g0 = 'B', g1 = 'B';
  bool shiftOut = false;
  int scrollTop = 1, scrollBottom = 0;  // 0: to the last row
};

void ScanOutput(OutputScanner& scan, const char* bytes, size_t length);
// True when the last byte ended a character and no sequence is open.
bool BetweenSequences(const OutputScanner& scan);
bool PrivateModeSet(const OutputScanner& scan, int mode);
// Whether the output has switched the terminal to its alternate screen.
bool ScannedAltScreen(const OutputScanner& scan);
// Forgets what a full reset (RIS) clears.
void ResetModes(OutputScanner& scan);

// What the pop-up sends before it draws: mouse reporting on, origin and
// insert modes off, the ASCII character set.
std::string PopUpModes();
// What puts the terminal's modes back as the shell had them after PopUpModes.
std::string ShellModes(const OutputScanner& scan);
