// Staying resident as a pseudo-terminal host: the user's shell runs in a new
// pseudo-terminal, everything is relayed both ways, the screen is emulated
// beside it, and the hot key brings up the help viewer at a safe moment.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

#include "resident/command_line.h"
#include "resident/emulator_feeder.h"
#include "resident/hot_key.h"
#include "resident/output_scanner.h"
#include "resident/resident_socket.h"
#include "resident/screen_emulator.h"

// What stays resident besides the host: the settings and the current screen.
struct ResidentState {
  std::string fileName;  // with its extension, as opened at installation
  int hotKey = kDefaultHotKey;
  int screenCount = 0;
  int currentScreen = 1;
  bool armed = true;
};

// The pop-up request: raised by the hot key, served when the shell's output
// is quiet, dropped when the countdown of 18 ticks runs out.
constexpr int kRequestTicks = 18;
constexpr int kQuietMs = 30;
uint64_t TicksToMs(int ticks);

struct PtyHost {
  int ttyIn = -1;   // the real terminal, a description of our own (non-blocking)
  int ttyOut = -1;
  termios saved{};
  bool rawMode = false;
  int master = -1;
  pid_t child = -1;
  int signalFd = -1;
  ScreenEmulator emu;
  EmulatorFeeder feeder;  // emu is read only after FeederDrain
  OutputScanner scan;
  HotKeyMatcher matcher;
  std::string toTerminal;  // output not yet written
  std::string toShell;     // input not yet written
  bool terminalAlt = false;  // the screen the real terminal shows
  uint64_t lastOutputMs = 0;
  uint64_t pendingSinceMs = 0;  // when the matcher began holding bytes back
  bool requested = false;
  uint64_t requestDeadlineMs = 0;
  int listenFd = -1;
  std::string socketPath;
  std::vector<ResidentClient> clients;
  bool shellExited = false;
  int exitStatus = 0;
};

// Starts the shell below the banner lines; false when there is no terminal
// or no pseudo-terminal could be had.
bool StartHost(PtyHost& host, ResidentState& state, const std::vector<std::string>& banner);
// Relays until the shell ends; puts the terminal back.
int RunHost(PtyHost& host, ResidentState& state);

// What brings the real terminal back to the emulated screen when it missed
// some output (skipped in a flood, or held back during a pop-up).
std::string ScreenBack(PtyHost& host);

// The user's shell: $SHELL, else the password entry's, else /bin/sh.
std::string UserShell();
