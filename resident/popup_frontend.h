// The console front end of the pop-up: draws the display's changed cells on
// the real terminal as escape sequences (code page 437 glyphs, PC colours),
// reads the real terminal's keys and mouse, and meanwhile holds the shell's
// output back, up to a bound, for after the pop-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/cell_writer.h"
#include "common/console.h"
#include "common/frontend.h"
#include "common/key_sequences.h"
#include "resident/screen_emulator.h"

struct PopUpFrontend : Frontend {
  int ttyIn = -1;
  int ttyOut = -1;
  int ptyMaster = -1;  // -1: no shell to read
  std::string* held = nullptr;  // the shell's output, read while it has room
  size_t heldMost = 0;
  int signalFd = -1;  // -1: none; signals are kept for after the pop-up
  std::vector<int>* signals = nullptr;
  bool ended = false;  // Esc was taken, or the pop-up was told to end
  int hotKeyCode = 0;  // the hot key's PC key code: dropped during the pop-up
  int hotKeyShift = 0;
  int rows = 25, cols = 80;
  int colours = 16;
  int64_t startMs = 0;
  KeyDecoder decoder;
  int64_t pendingSinceMs = 0;  // when the decoder began waiting for more
  CellWriter writer;  // what the terminal shows
  // The program's screen: where the display holds background's cell, the
  // terminal gets the emulator's, with the program's own looks.
  const ScreenEmulator* emu = nullptr;
  CellBuffer background;
  bool shellEnded = false;
  // The pointer is drawn only once the terminal has said where the mouse is:
  // before that it would stand, made up, over the top-left cell.
  bool mouseSeen = false;
  std::string out;  // waiting to be written

  bool TakeEvents(Console& con, bool escWaited);
  void WriteBackground(const Console& con, int pointer, std::string& out);
  void Present(Console& con) override;
  void Wait(Console& con, WaitMode mode, uint32_t untilTick) override;
  uint32_t Ticks() override;
  void Bell(bool low) override;
  int TerminalRows() override { return rows; }
  int TerminalCols() override { return cols; }
  int Colours() override { return colours; }
  bool MousePresent() override { return true; }
};
