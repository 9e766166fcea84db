// The ANSI console interpreter that plays ANSI screen files the way the PC's
// ANSI console driver draws them. Three layers, each testable alone: the
// parser turns bytes into events, the console state acts on the events
// (cursor, colours, saved position), and the state draws into a cell buffer
// of its own, never into the live display.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/console.h"

inline constexpr int kAnsiCols = 80;
// Parameters kept per sequence; further ones are read and dropped.
inline constexpr int kAnsiMaxParams = 16;
// Parameter values saturate here, far beyond any screen distance.
inline constexpr int kAnsiMaxValue = 9999;
inline constexpr uint8_t kAnsiStop = 26;  // SUB: what follows is a metadata record

// --- Parser: bytes to events.

enum class AnsiEventKind { kNone, kPrint, kControl, kSequence, kStop };

struct AnsiEvent {
  AnsiEventKind kind = AnsiEventKind::kNone;
  uint8_t byte = 0;    // the byte drawn, the control code, or the final byte
  char marker = 0;     // '=', '?', '<' or '>' right after CSI; 0 for none
  int count = 0;       // parameters given, at most kAnsiMaxParams
  std::array<int, kAnsiMaxParams> params{};  // -1 where a parameter was left empty
};

struct AnsiParser {
  enum class State { kGround, kEscape, kCsi, kIgnore } state = State::kGround;
  AnsiEvent pending;
  bool digits = false;  // the current parameter has a digit
};

// Takes one byte; returns the event it completes (kind kNone when none).
AnsiEvent AnsiParse(AnsiParser& parser, uint8_t byte);

// --- Console state and its cell buffer.

struct AnsiConsole {
  AnsiParser parser;
  int rows = 25;
  CellBuffer cells;  // rows x 80, row by row
  int row = 1, col = 1;
  int savedRow = 1, savedCol = 1;
  int foreground = 7, background = 0;  // PC colour numbers 0..7
  bool bright = false, blink = false, reverse = false;
  bool stopped = false;  // SUB seen: nothing more is drawn
};

// Starts on a copy of what the display shows (rows x 80 cells), the cursor
// at the top left and the colours reset.
void AnsiStart(AnsiConsole& ansi, const CellBuffer& display, int rows);
// Plays bytes; returns false once SUB has stopped the stream.
bool AnsiFeed(AnsiConsole& ansi, const uint8_t* data, size_t size);
// Acts on one parser event.
void AnsiApply(AnsiConsole& ansi, const AnsiEvent& event);
// The attribute characters are drawn and erased with.
uint8_t AnsiAttribute(const AnsiConsole& ansi);
uint16_t AnsiCellAt(const AnsiConsole& ansi, int row, int col);
