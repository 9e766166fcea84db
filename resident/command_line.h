// The resident engine's command line: tokens, numbers and the options U, P, S=
// and K=, and the checks made before it installs.
#pragma once

#include <string>
#include <vector>

#include "common/files.h"

constexpr int kDefaultHotKey = 59;  // F1, no shift key
constexpr const char* kIdentification = " POPVIEW.EXE Version 1.01";
constexpr const char* kBannerSecondLine = "Resident Help Engine";

struct ResidentSettings {
  std::string fileName;  // as typed; empty when none was given
  int startScreen = 1;
  int hotKey = kDefaultHotKey;  // low byte scan code, high byte shift mask
  bool uninstall = false;
  bool followProgram = false;  // P: pop up on the foreground program's screen
};

// Decimal digits up to the first other character, or "&X" and hexadecimal
// digits; 0 without digits. Taken modulo 65536.
int ParseNumber(const std::string& text);

// Reads the arguments (argv without the program name). A "/", "-" or "+"
// introduces an option only where the option follows it (U or P alone, S=..., K=...);
// elsewhere it is part of the file name, so paths keep their slashes.
ResidentSettings ParseCommandLine(const std::vector<std::string>& args);

// The name with ".hlp" appended when its last path component has no "." after
// its first character; falls back to ".HLP" when only that file exists.
std::string HelpFileName(Files& files, const std::string& name);

// The installation checks on the help file. Returns the message to print and
// sets count to the screen count found; installed is true only for "Installed".
struct InstallCheck {
  bool installed = false;
  int count = 0;
  std::string fileName;  // the name with its extension
  std::string message;
};
InstallCheck CheckHelpFile(Files& files, const ResidentSettings& settings);

// 1 when the start screen lies outside 1..count.
int StartScreen(int requested, int count);
