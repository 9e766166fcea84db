// The platform side of the console: one implementation per platform (the
// terminal, the headless one for tests, the pseudo-terminal host of the
// resident engine), chosen once at start-up.
#pragma once

#include <cstdint>

struct Console;

enum class WaitMode {
  kPoll,       // take in what has already arrived, never sleep
  kUntilTick,  // sleep until input arrives or the given tick is reached
  kForever,    // sleep until input arrives
};

struct Frontend {
  virtual ~Frontend() = default;
  // Brings the terminal up to date with the display block, cursor and
  // pointer, sending only what changed since the last call.
  virtual void Present(Console& con) = 0;
  // Takes in input (FeedKey, FeedMouse) according to the mode.
  virtual void Wait(Console& con, WaitMode mode, uint32_t untilTick) = 0;
  // The clock: 18.2 ticks per second, monotonic.
  virtual uint32_t Ticks() = 0;
  // The terminal bell; low is the viewers' low buzz.
  virtual void Bell(bool low) = 0;
  // What the terminal offers, for MonitorType and the mouse.
  virtual int TerminalRows() = 0;
  virtual int TerminalCols() = 0;
  virtual int Colours() = 0;
  virtual bool MousePresent() = 0;
};
