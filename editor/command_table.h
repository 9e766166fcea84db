// The editor's command table: one constant row per command, the only place
// that says which key runs a command, which screen of SCRIBOX.HLP helps with
// it (and with its dialogs), and when the menu shows it disabled.
//
// A new command is one row of kCommands in command_table.cpp, with its id
// added here in the same place; nothing else binds, disables or helps it.
// Its run function reads the current screen, cursor and attribute from the
// editor state. A menu row names a command by its CommandId and takes its
// keystroke and help screen from the row, never a copy of them. Rows whose
// run is still nullptr belong to commands not built yet: their keys do
// nothing.
#pragma once

#include <span>
#include <string_view>

struct Editor;

// In the order of the menu tree, then the keys that no menu lists.
enum CommandId : int {
  kCmdNew,
  kCmdOpen,
  kCmdImport,
  kCmdSave,
  kCmdSaveAs,
  kCmdPrintInfo,
  kCmdQuit,
  kCmdAddNew,
  kCmdTitle,
  kCmdMarkSize,
  kCmdClearEntire,
  kCmdJumpTo,
  kCmdWidthToggle,
  kCmdDisplaySize,
  kCmdScreenInfo,
  kCmdCopy,
  kCmdPaste,
  kCmdShowClipboard,
  kCmdPaint,
  kCmdBoxDraw,
  kCmdFill,
  kCmdCenterLine,
  kCmdDefineBox,
  kCmdUndo,
  kCmdRedo,
  kCmdAddLink,
  kCmdChangeLinkedScreen,
  kCmdTestLinkOperation,
  kCmdLinkInfo,
  kCmdInsertScreenLine,
  kCmdDeleteScreenLine,
  kCmdInsertSpace,
  kCmdDeleteSpace,
  kCmdChangeActiveColor,
  kCmdPickCharacter,
  kCmdLineDraw,
  kCmdWalkAround,
  kCmdHelpOnHelp,
  kCmdUsingThisMenu,
  kCmdTableOfContents,
  kCmdProductSupport,
  kCmdEditingHelp,
  kCmdMenu,
  kCmdEnter,
  kCmdBackspace,
  kCmdTab,
  kCmdCursorUp,
  kCmdCursorDown,
  kCmdCursorLeft,
  kCmdCursorRight,
  kCmdCursorHome,
  kCmdCursorEnd,
  kCmdCursorTopLeft,
  kCmdCursorBottomRight,
  kCmdCursorFourLeft,
  kCmdCursorFourRight,
  kCmdPreviousScreen,
  kCmdNextScreen,
  kCmdFirstScreen,
  kCmdLastScreen,
  kCommandCount
};

constexpr int kNoKey = 0;   // PollKey's "no key": a command reached only by its menu
constexpr int kNoHelp = 0;  // no screen of SCRIBOX.HLP belongs to the command

struct Command {
  CommandId id;
  const char* name;
  int key;         // the main loop's key code, or kNoKey
  int helpScreen;  // in SCRIBOX.HLP, or kNoHelp
  // When the menu shows the command disabled; nullptr: never. Its key runs
  // the command regardless, which then makes its own checks.
  bool (*unavailable)(const Editor&);
  void (*run)(Editor&);  // nullptr: not built yet
};

// The printable codes that typing writes; 0, 254 and 255 are reserved by
// the packed image format.
constexpr int kFirstTypable = 32;
constexpr int kLastTypable = 253;

std::span<const Command> Commands();
const Command& CommandOf(CommandId id);
// The row bound to a key code, or nullptr.
const Command* CommandForKey(int code);
// The row of that name, or nullptr.
const Command* CommandNamed(std::string_view name);
// The command's help screen, which its dialogs share.
int CommandHelp(CommandId id);
bool CommandUnavailable(const Editor& ed, CommandId id);

// Runs the command bound to code, or types it; other codes do nothing.
void DispatchKey(Editor& ed, int code);
// Whether the main loop runs a command for code (typing aside).
bool KeyHasCommand(int code);
