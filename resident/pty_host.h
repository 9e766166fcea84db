// Staying resident as a pseudo-terminal host: the user's shell runs in a new
// pseudo-terminal, everything is relayed both ways, the screen is emulated
// beside it, and the hot key brings up the help viewer at a safe moment.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "resident/command_line.h"
#include "resident/emulator_feeder.h"
#include "resident/hot_key.h"
#include "resident/output_scanner.h"
#include "resident/resident_socket.h"
#include "resident/screen_emulator.h"
#include "resident/terminal_traits.h"

// What stays resident besides the host: the settings and the current screen.
struct ResidentState {
  std::string fileName;  // with its extension, as opened at installation
  int hotKey = kDefaultHotKey;
  int screenCount = 0;
  int currentScreen = 1;
  bool followProgram = false;  // each pop-up opens on the foreground program's screen
  bool armed = true;
};

// The pop-up request: raised by the hot key, served at the next point of the
// shell's output that is outside any sequence, dropped when the countdown of
// 18 ticks runs out first.
constexpr int kRequestTicks = 18;
int64_t TicksToMs(int ticks);

// Output held while help is up: past this much the shell is not read, and
// waits as on a console that takes no output.
constexpr size_t kHeldMost = 1u << 20;

struct PtyHost {
  int ttyIn = -1;   // the real terminal, a description of our own (non-blocking)
  int ttyOut = -1;
  TerminalTraits traits;  // of the real terminal
  termios saved{};
  bool rawMode = false;
  int master = -1;
  pid_t child = -1;
  int signalFd = -1;
  ScreenEmulator emu;
  EmulatorFeeder feeder;  // emu is read only after FeederDrain
  OutputScanner scan;
  HotKeyMatcher matcher;
  std::string toTerminal;  // output not yet written: from toTerminalAt on
  size_t toTerminalAt = 0;
  std::string toShell;     // input not yet written
  std::string held;        // output from the safe moment on, while help is up
  std::string forViewer;   // input after the hot key, before the pop-up has started
  std::string afterViewer;  // input after the Esc that ended the pop-up
  std::vector<int> signals;  // signals that came during the pop-up
  bool terminalAlt = false;  // the screen the real terminal shows
  int64_t stringSinceMs = 0;  // when the unended string being relayed began
  int64_t pendingSinceMs = 0;  // when the matcher began holding bytes back
  bool requested = false;
  int64_t requestDeadlineMs = 0;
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

// What repaints the real terminal from the emulated screen (after a pop-up
// drawn over the program's alternate screen).
std::string ScreenBack(PtyHost& host);

// The user's shell: $SHELL, else the password entry's, else /bin/sh.
std::string UserShell();
