// A front end for tests: input comes from a script, the clock moves only when
// the script says so, and the display is read straight from the console.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "console.h"
#include "frontend.h"

struct ScriptItem {
  enum Kind { kKey, kMouse, kTicks, kAlt } kind = kKey;
  int code = 0;  // key code; tick count; alt down (1) or up (0)
  int shift = 0;
  int row = 0, col = 0, buttons = 0;
};

struct HeadlessFrontend : Frontend {
  explicit HeadlessFrontend(int termRows = 25, int termCols = 80, int colours = 256,
                            bool mouse = true)
      : termRows(termRows), termCols(termCols), colours(colours), mouse(mouse) {}

  // Script building: each item is handed over at one wait of the program.
  void Key(int code, int shift = 0);
  void Type(const std::string& text);  // one key per character
  void Mouse(int row, int col, int buttons);
  void Click(int row, int col, int button = kButtonLeft);  // press, then release
  void Ticks(int n);
  void Alt(bool down);
  bool ScriptDone() const { return script.empty(); }

  void Present(Console& con) override;
  void Wait(Console& con, WaitMode mode, uint32_t untilTick) override;
  uint32_t Ticks() override { return clock; }
  void Bell(bool low) override { low ? ++lowBuzzes : ++bells; }
  int TerminalRows() override { return termRows; }
  int TerminalCols() override { return termCols; }
  int Colours() override { return colours; }
  bool MousePresent() override { return mouse; }

  int termRows, termCols, colours;
  bool mouse;
  uint32_t clock = 0;
  int bells = 0;
  int lowBuzzes = 0;
  int presents = 0;
  int waits = 0;
  std::deque<ScriptItem> script;
};

// The characters of one display row (code page 437 bytes), for assertions.
std::string DisplayRowText(const Console& con, int row);
// The characters of a stretch of a row.
std::string DisplayText(const Console& con, int row, int col, int length);
