// The pop-up: the help viewer over the shell's screen. It knows nothing of
// its host beyond what it is handed here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "resident/terminal_traits.h"

struct OutputScanner;
struct ScreenEmulator;

// The terminal, and the shell, which waits while the viewer is up: its
// output is held, up to heldMost bytes, and then it is not read.
struct PopUpTerminal {
  int ttyIn = -1;
  int ttyOut = -1;
  TerminalTraits traits;
  int ptyMaster = -1;
  std::string* held = nullptr;
  size_t heldMost = 0;
  int signalFd = -1;  // a signal to end on ends the pop-up; all are kept in signals
  std::vector<int>* signals = nullptr;
  const OutputScanner* scan = nullptr;  // the shell's modes
  const ScreenEmulator* emu = nullptr;  // the shell's screen, caught up with the terminal
  // The pop-up goes on the terminal's alternate screen, the emulated cells
  // behind it, and leaves it again: the terminal gives the normal screen back
  // itself. Otherwise the host repaints the screen after the pop-up.
  bool ownScreen = false;
  std::string typedAhead;  // keys typed after the hot key, before the pop-up
  std::string* typedAfter = nullptr;  // gets the keys typed after the Esc that ended it
};

// Shows the help file's screen over the emulated screen until the reader
// leaves; screen is in and out. False when nothing was drawn: a display
// narrower than the help screens only gets the buzz.
bool RunPopUp(const PopUpTerminal& term, const std::string& fileName, int hotKey, int& screen);
