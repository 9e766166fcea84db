// The pop-up: the help viewer over the shell's screen. It knows nothing of
// its host beyond what it is handed here; the host puts the shell's screen
// back afterwards.
#pragma once

#include <string>

struct EmulatorFeeder;
struct OutputScanner;
struct ScreenEmulator;

// The terminal, and the shell whose output keeps coming while the viewer is
// up: it goes into the emulator (and the scanner), not to the terminal.
struct PopUpTerminal {
  int ttyIn = -1;
  int ttyOut = -1;
  int ptyMaster = -1;
  EmulatorFeeder* feeder = nullptr;
  OutputScanner* scan = nullptr;
  ScreenEmulator* emu = nullptr;
};

// Shows the help file's screen over the emulated screen until the reader
// leaves; screen is in and out. False when nothing was drawn: a display
// narrower than the help screens only gets the buzz.
bool RunPopUp(const PopUpTerminal& term, const std::string& fileName, int hotKey, int& screen);
