/*
 * Decides which keys are turned away while the current screen is read-only. RefusedOnLargeScreen
 * lets everything through on an editable screen; otherwise it refuses typing, and any key whose
 * command is not on the list of those that leave the screen alone. The answers are worked out from
 * the editor's state on each call.
 */
#include "editor/large_screen.h"

#include <algorithm>

#include "editor/editor_state.h"
#include "editor/screen_library.h"

namespace {

// What leaves the screen as it is: looking, moving about, leaving it, and
// commands that touch only other state.
constexpr CommandId kKeepScreen[] = {
    kCmdNew,           kCmdOpen,           kCmdSave,
    kCmdPrintInfo,     kCmdQuit,           kCmdAddNew,
    kCmdJumpTo,        kCmdDisplaySize,    kCmdScreenInfo,
    kCmdCopy,          kCmdShowClipboard,  kCmdDefineBox,
    kCmdTestLinkOperation, kCmdLinkInfo,   kCmdChangeActiveColor,
    kCmdHelpOnHelp,    kCmdUsingThisMenu,  kCmdTableOfContents,
    kCmdProductSupport, kCmdEditingHelp,   kCmdMenu,
    kCmdTab,           kCmdCursorUp,       kCmdCursorDown,
    kCmdCursorLeft,    kCmdCursorRight,    kCmdCursorHome,
    kCmdCursorEnd,     kCmdCursorTopLeft,  kCmdCursorBottomRight,
    kCmdCursorFourLeft, kCmdCursorFourRight, kCmdPreviousScreen,
    kCmdNextScreen,    kCmdFirstScreen,    kCmdLastScreen,
};

}  // namespace

bool ImageFitsDisplay(const Editor& ed, int screen) {
  Rect r = ImageRect(ed, screen);
  // On a 25-row display, an image with its bottom at row 26 already fails.
  return r.top >= 1 && r.left >= 1 && r.bottom <= ed.con.rows && r.right <= ed.width;
}

bool ChangesScreen(CommandId id) {
  // A command missing from the list counts as changing the screen, so a new one is refused until
  // it is listed.
  return std::find(std::begin(kKeepScreen), std::end(kKeepScreen), id) == std::end(kKeepScreen);
}

bool CurrentScreenReadOnly(const Editor& ed) {
  return !ImageFitsDisplay(ed, ed.current) ||
         (ed.unreadableScreen != 0 && ed.unreadableScreen == ed.current);
}

bool RefusedOnLargeScreen(const Editor& ed, int code) {
  if (!CurrentScreenReadOnly(ed)) return false;
  if (code >= kFirstTypable && code <= kLastTypable) return true;
  const Command* c = CommandForKey(code);
  return c != nullptr && c->run != nullptr && ChangesScreen(c->id);
}
