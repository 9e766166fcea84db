#include "key_table.h"

#include "common/console.h"
#include "context_help.h"
#include "cursor_keys.h"
#include "hyperlinks.h"
#include "quit_command.h"
#include "screen_size_commands.h"
#include "typing.h"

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
};

}  // namespace

void DispatchKey(Editor& ed, int code) {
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
