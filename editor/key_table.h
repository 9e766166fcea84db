// The editor's key table: which command each key code of the main loop runs.
// Menu choices come back as keys too, so this is also the table of menu
// commands. Adding a command is adding one row to kKeyTable.
#pragma once

struct Editor;

using Command = void (*)(Editor&);

struct KeyBinding {
  int code;
  Command command;
};

// The printable codes that typing writes; 0, 254 and 255 are reserved by
// the packed image format.
constexpr int kFirstTypable = 32;
constexpr int kLastTypable = 253;

// Runs the command bound to code; codes bound to nothing do nothing.
void DispatchKey(Editor& ed, int code);
// Whether the main loop runs a command for code (typing aside).
bool KeyHasCommand(int code);
