// The terminal front end's own record, shared by its output, input and
// restore files. ncurses stays out of this header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/cell_writer.h"
#include "common/console.h"
#include "common/frontend.h"
#include "common/key_sequences.h"
#include "common/os_calls.h"

struct screen;  // ncurses SCREEN

// An ncurses key code and what it stands for.
struct CursesKey {
  int curses;
  int code;
  int shift;
};

struct TerminalFrontend : Frontend {
  screen* term = nullptr;
  FILE* in = nullptr;
  FILE* out = nullptr;
  int inFd = 0, outFd = 1;
  int64_t startMs = 0;

  ColourMode colourMode = ColourMode::kMono;
  int colours = 0;
  bool mouse = false;
  bool mouseSeen = false;  // a mouse report has come in
  std::string cursorShapeFormat;  // DECSCUSR (terminfo Ss), empty when the terminal has none

  // What the terminal shows (the pointer drawn in) and how to write to it;
  // forgotten after a resize or a notice.
  CellWriter writer;
  // A glyph past the last column wraps to the next row (terminfo am), and
  // the scrolling region is the whole screen.
  bool autoMargins = false;
  bool tooSmall = false;
  int shownShape = -1;  // DECSCUSR value last sent

  // Input.
  KeyDecoder decoder;
  int64_t lastByteMs = 0;
  std::vector<CursesKey> keyMap;
  int wakeFd = -1;  // read end of the pipe the resize signal writes to

  void Present(Console& con) override;
  void Wait(Console& con, WaitMode mode, uint32_t untilTick) override;
  uint32_t Ticks() override;
  void Bell(bool low) override;
  int TerminalRows() override;
  int TerminalCols() override;
  int Colours() override { return colours; }
  bool MousePresent() override { return mouse; }
};

// terminal_frontend.cpp: a terminfo string, empty when the terminal has none.
std::string Capability(const char* name);

// terminal_output.cpp
void SetUpColours(TerminalFrontend& t);

// terminal_input.cpp
void BuildKeyMap(TerminalFrontend& t);

// terminal_frontend.cpp: takes the terminal over again after the program
// was stopped and continued.
void ResumeTerminal(TerminalFrontend& t);

// terminal_restore.cpp: the state signal handlers need, kept as plain data.
// Arms restoring: on SIGINT, SIGTERM, SIGHUP, a crash or exit the bytes are
// written to outFd and inFd's terminal modes put back as they are now.
bool SaveTerminalModes(int inFd);
void ArmRestore(int outFd, const std::string& bytes);
void DisarmRestore();
// The pipe the resize and continue signals write to; -1 when it could not be made.
int SignalWakeFd();
enum SignalSeen { kSignalResized = 1, kSignalContinued = 2, kSignalEnd = 4 };
// While deferred, SIGHUP and SIGTERM only raise kSignalEnd for the next wait.
void DeferEndSignals(bool defer);
// Puts the terminal back and ends the program by the end signal that came in.
[[noreturn]] void EndBySignal();
// The SignalSeen bits that came in since the last call.
int TakeSignals();
