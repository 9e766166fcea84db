/*
 * Turns a key code into an editor action. Codes in the typable range go to TypeCharacter; any
 * other code is looked up from the top of one constant table, and the command in the first
 * matching row runs on the editor passed in. A code without a row is ignored. KeyHasCommand
 * searches the same table, so one new row changes both answers together.
 */
#include "key_table.h"

#include "common/console.h"
#include "context_help.h"
#include "cursor_keys.h"
#include "file_commands.h"
#include "hyperlinks.h"
#include "info_dialogs.h"
#include "quit_command.h"
#include "screen_commands.h"
#include "screen_size_commands.h"
#include "typing.h"
#include "undo.h"

namespace {

constexpr KeyBinding kKeyTable[] = {
    {kKeyEnter, EnterKey},
    {kKeyBackspace, BackspaceKey},
    {kKeyTab, TabKey},
    {kKeyUp, CursorUp},
    {kKeyDown, CursorDown},
    {kKeyLeft, CursorLeft},
    {kKeyRight, CursorRight},
    {kKeyHome, CursorHome},
    {kKeyEnd, CursorEnd},
    {kKeyCtrlHome, CursorTopLeft},
    {kKeyCtrlEnd, CursorBottomRight},
    {kKeyCtrlLeft, CursorFourLeft},
    {kKeyCtrlRight, CursorFourRight},
    {kKeyAltQ, Quit},
    {kKeyF1, EditingHelp},
    {kKeyAltH, AddLinkKey},
    {kKeyAltM, MarkSizeKey},
    {kKeyF4, DisplaySizeKey},
    {kKeyPgUp, PreviousScreen},
    {kKeyPgDn, NextScreen},
    {kKeyCtrlPgUp, FirstScreen},
    {kKeyCtrlPgDn, LastScreen},
    {kKeyAltJ, JumpTo},
    {kKeyAltN, AddNew},
    {kKeyAltT, EditTitle},
    {kKeyF2, ClearEntire},
    {kKeyAltO, OpenCommand},
    {kKeyAltS, SaveCommand},
    {kKeyF9, UndoKey},
    {kKeyShiftF9, RedoKey},
    {kKeyF10, ScreenInfoKey},
};

}  // namespace

void DispatchKey(Editor& ed, int code) {
  // This test comes before the table, so a row with a code from 32 to 253 would never run.
  if (code >= kFirstTypable && code <= kLastTypable) {
    TypeCharacter(ed, code);
    return;
  }
  for (const KeyBinding& binding : kKeyTable)
    if (binding.code == code) {
      binding.command(ed);
      return;
    }
}

bool KeyHasCommand(int code) {
  for (const KeyBinding& binding : kKeyTable)
    if (binding.code == code) return true;
  return false;
}
