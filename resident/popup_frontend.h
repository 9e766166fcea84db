// The console front end of the pop-up: draws the display's changed cells on
// the real terminal as escape sequences (code page 437 glyphs, PC colours),
// reads the real terminal's keys and mouse, and meanwhile keeps taking the
// shell's output into the emulator without passing it on.
#pragma once

#include <cstdint>
#include <string>

#include "common/cell_writer.h"
#include "common/console.h"
#include "common/frontend.h"
#include "common/key_sequences.h"
#include "resident/emulator_feeder.h"
#include "resident/output_scanner.h"
#include "resident/screen_emulator.h"

struct PopUpFrontend : Frontend {
  int ttyIn = -1;
  int ttyOut = -1;
  int ptyMaster = -1;  // -1: no shell to read
  EmulatorFeeder* feeder = nullptr;
  OutputScanner* scan = nullptr;
  int hotKeyCode = 0;  // the hot key's PC key code: dropped during the pop-up
  int hotKeyShift = 0;
  int rows = 25, cols = 80;
  int64_t startMs = 0;
  KeyDecoder decoder;
  CellWriter writer;  // what the terminal shows
  bool shellEnded = false;
  // The pointer is drawn only once the terminal has said where the mouse is:
  // before that it would stand, made up, over the top-left cell.
  bool mouseSeen = false;
  std::string out;  // waiting to be written

  void Present(Console& con) override;
  void Wait(Console& con, WaitMode mode, uint32_t untilTick) override;
  uint32_t Ticks() override;
  void Bell(bool low) override;
  int TerminalRows() override { return rows; }
  int TerminalCols() override { return cols; }
  int Colours() override { return 256; }
  bool MousePresent() override { return true; }
};
