/*
 * Answers, from one constant table indexed by CommandId, which function a key runs, which help
 * screen a command has and whether the menu shows it disabled. A key goes through DispatchKey,
 * which first lets the large-screen rule refuse it, then types it if it is printable, and only
 * then looks for a row to run. CommandUnavailable is a separate question that this key path does
 * not ask. The table is constant and the module keeps no state; everything variable is in the
 * Editor passed in.
 */
#include "editor/command_table.h"

#include "common/console.h"
#include "editor/box_draw.h"
#include "editor/character_chart.h"
#include "editor/clipboard.h"
#include "editor/colour_chart.h"
#include "editor/context_help.h"
#include "editor/cursor_keys.h"
#include "editor/file_commands.h"
#include "editor/hyperlinks.h"
#include "editor/info_dialogs.h"
#include "editor/large_screen.h"
#include "editor/menu_command.h"
#include "editor/line_commands.h"
#include "editor/line_drawing.h"
#include "editor/paint_commands.h"
#include "editor/print_listing.h"
#include "editor/quit_command.h"
#include "editor/screen_commands.h"
#include "editor/screen_import.h"
#include "editor/screen_library.h"
#include "editor/screen_size_commands.h"
#include "editor/typing.h"
#include "editor/undo.h"
#include "editor/walk_around.h"

namespace {

// The disabled rules of the menu.

bool NoFileName(const Editor& ed) { return ed.helpFileName.empty(); }
// An unnamed file still counts as something to save once it has unsaved changes.
bool NothingToSaveAs(const Editor& ed) { return ed.helpFileName.empty() && !ed.changed; }
// Adding a screen needs a file worth saving and a free place: at kMaxScreens the array of screens
// is full.
bool CannotAddScreen(const Editor& ed) {
  return NothingToSaveAs(ed) || ed.screenCount == kMaxScreens;
}
// Mark Size and Box Draw need three rows from the cursor.
bool NoRoomBelowCursor(const Editor& ed) { return ed.cursorRow + 2 > ed.con.rows; }
bool OneScreen(const Editor& ed) { return ed.screenCount == 1; }
// Screens made at 80 columns would not fit a 40-column display; the current
// screen counts only when it is already in the file.
bool CannotToggleWidth(const Editor& ed) {
  // More than 25 rows or unsaved changes forbid the toggle in both directions.
  if (ed.con.rows > 25 || ed.changed) return true;
  // Going from 40 to 80 columns only widens the display, so the stored screens need no check.
  if (ed.width != 80) return false;
  // When the current screen is the last one it is left out: on screen 5 of 5 the loop checks 1 to
  // 4, on screen 3 of 5 it checks 1 to 5. A single screen gives last 0, so the loop does not run
  // and the toggle is allowed.
  const int last = ed.current == ed.screenCount ? ed.screenCount - 1 : ed.screenCount;
  for (int s = 1; s <= last; ++s)
    if (ed.screens[static_cast<size_t>(s)].Width() > 40) return true;
  return false;
}
// A row's rule says when the command is disabled, the opposite of what the undo module answers, so
// this rule and the next turn its answer round.
bool NothingToUndo(const Editor& ed) { return !UndoAvailable(ed); }
bool NothingToRedo(const Editor& ed) { return !RedoAvailable(ed); }
// A link needs a second screen to lead to, a cursor that is not already on a link, and room in the
// table of links.
bool CannotAddLink(const Editor& ed) {
  return OneScreen(ed) || LinkAtCursor(ed, ed.current) != 0 ||
         static_cast<int>(ed.links.size()) >= kMaxLinks;
}
// LinkAtCursor gives 0 for no link; the empty test comes first and saves the search.
bool NotOnALink(const Editor& ed) { return ed.links.empty() || LinkAtCursor(ed, ed.current) == 0; }
bool NoLinks(const Editor& ed) { return ed.links.empty(); }
bool ClipboardEmpty(const Editor& ed) { return !ed.clipboard.full; }
bool ImportNotAllowed(const Editor& ed) { return !ImportAllowed(ed); }

// One row per command, in CommandId order (checked below).
constexpr Command kCommands[] = {
    {kCmdNew, "New", kNoKey, 1, nullptr, NewHelpFile},
    {kCmdOpen, "Open", kKeyAltO, 2, nullptr, OpenCommand},
    {kCmdImport, "Import", kKeyF3, 3, ImportNotAllowed, ImportKey},
    {kCmdSave, "Save", kKeyAltS, 4, NoFileName, SaveCommand},
    {kCmdSaveAs, "Save As", kNoKey, 5, NothingToSaveAs, SaveAsCommand},
    {kCmdPrintInfo, "Print Info", kNoKey, 6, NoFileName, PrintListing},
    {kCmdQuit, "Quit", kKeyAltQ, 7, nullptr, Quit},
    {kCmdAddNew, "Add New", kKeyAltN, 8, CannotAddScreen, AddNew},
    {kCmdTitle, "Title", kKeyAltT, 9, nullptr, EditTitle},
    {kCmdMarkSize, "Mark Size", kKeyAltM, 10, NoRoomBelowCursor, MarkSize},
    {kCmdClearEntire, "Clear Entire", kKeyF2, 11, nullptr, ClearEntire},
    {kCmdJumpTo, "Jump To", kKeyAltJ, 12, OneScreen, JumpTo},
    {kCmdWidthToggle, "Width Toggle", kNoKey, 13, CannotToggleWidth, WidthToggle},
    {kCmdDisplaySize, "Display Size", kKeyF4, 14, nullptr, DisplaySize},
    {kCmdScreenInfo, "Screen Information", kKeyF10, 15, nullptr, ShowScreenInfo},
    {kCmdCopy, "Copy", kKeyF7, 16, nullptr, CopyToClipboard},
    {kCmdPaste, "Paste", kKeyF8, 17, ClipboardEmpty, PasteClipboard},
    {kCmdShowClipboard, "Show Clipboard", kNoKey, 18, ClipboardEmpty, ShowClipboard},
    {kCmdPaint, "Paint", kKeyAltP, 19, nullptr, Paint},
    {kCmdBoxDraw, "Box Draw", kKeyAltB, 20, NoRoomBelowCursor, BoxDraw},
    {kCmdFill, "Fill", kKeyAltF, 21, nullptr, Fill},
    {kCmdCenterLine, "Center Line", kKeyF5, 22, nullptr, CenterLine},
    {kCmdDefineBox, "Define Box", kKeyF6, 23, nullptr, DefineBox},
    {kCmdUndo, "Undo", kKeyF9, 24, NothingToUndo, UndoKey},
    {kCmdRedo, "Redo", kKeyShiftF9, 25, NothingToRedo, RedoKey},
    {kCmdAddLink, "Add Link", kKeyAltH, 26, CannotAddLink, AddLink},
    {kCmdChangeLinkedScreen, "Change Linked Screen", kNoKey, 27, NotOnALink, ChangeLinkedScreen},
    {kCmdTestLinkOperation, "Test Link Operation", kNoKey, 28, NoLinks, TestLinkOperation},
    {kCmdLinkInfo, "Link Information", kNoKey, 29, NotOnALink, ShowLinkInfo},
    {kCmdInsertScreenLine, "Insert Screen Line", kKeyAltI, 30, nullptr, InsertScreenLine},
    {kCmdDeleteScreenLine, "Delete Screen Line", kKeyAltD, 31, nullptr, DeleteScreenLine},
    {kCmdInsertSpace, "Insert Space", kKeyIns, 32, nullptr, InsertSpace},
    {kCmdDeleteSpace, "Delete Space", kKeyDel, 33, nullptr, DeleteSpace},
    {kCmdChangeActiveColor, "Change Active Color", kKeyAltC, 34, nullptr,
     ChangeActiveColor},
    {kCmdPickCharacter, "Pick ASCII Character", kKeyAltA, 35, nullptr,
     PickAsciiCharacter},
    {kCmdLineDraw, "Line Draw", kKeyAltL, 36, nullptr, LineDraw},
    {kCmdWalkAround, "Walk Around", kKeyAltW, 37, nullptr, WalkAround},
    {kCmdHelpOnHelp, "Help on Help", kNoKey, 38, nullptr, HelpOnHelp},
    {kCmdUsingThisMenu, "Using This Menu", kNoKey, 39, nullptr, UsingThisMenu},
    {kCmdTableOfContents, "Table of Contents", kNoKey, 40, nullptr, TableOfContents},
    {kCmdProductSupport, "Product Support", kNoKey, 41, nullptr, ProductSupport},
    {kCmdEditingHelp, "Editing Help", kKeyF1, 50, nullptr, EditingHelp},
    {kCmdMenu, "Menu", kKeyEsc, kNoHelp, nullptr, MenuCommand},
    {kCmdEnter, "Enter", kKeyEnter, kNoHelp, nullptr, EnterKey},
    {kCmdBackspace, "Backspace", kKeyBackspace, kNoHelp, nullptr, BackspaceKey},
    {kCmdTab, "Tab", kKeyTab, kNoHelp, nullptr, TabKey},
    {kCmdCursorUp, "Cursor Up", kKeyUp, kNoHelp, nullptr, CursorUp},
    {kCmdCursorDown, "Cursor Down", kKeyDown, kNoHelp, nullptr, CursorDown},
    {kCmdCursorLeft, "Cursor Left", kKeyLeft, kNoHelp, nullptr, CursorLeft},
    {kCmdCursorRight, "Cursor Right", kKeyRight, kNoHelp, nullptr, CursorRight},
    {kCmdCursorHome, "Cursor Home", kKeyHome, kNoHelp, nullptr, CursorHome},
    {kCmdCursorEnd, "Cursor End", kKeyEnd, kNoHelp, nullptr, CursorEnd},
    {kCmdCursorTopLeft, "Cursor Top Left", kKeyCtrlHome, kNoHelp, nullptr, CursorTopLeft},
    {kCmdCursorBottomRight, "Cursor Bottom Right", kKeyCtrlEnd, kNoHelp, nullptr,
     CursorBottomRight},
    {kCmdCursorFourLeft, "Cursor Four Left", kKeyCtrlLeft, kNoHelp, nullptr, CursorFourLeft},
    {kCmdCursorFourRight, "Cursor Four Right", kKeyCtrlRight, kNoHelp, nullptr, CursorFourRight},
    {kCmdPreviousScreen, "Previous Screen", kKeyPgUp, kNoHelp, nullptr, PreviousScreen},
    {kCmdNextScreen, "Next Screen", kKeyPgDn, kNoHelp, nullptr, NextScreen},
    {kCmdFirstScreen, "First Screen", kKeyCtrlPgUp, kNoHelp, nullptr, FirstScreen},
    {kCmdLastScreen, "Last Screen", kKeyCtrlPgDn, kNoHelp, nullptr, LastScreen},
};

// Runs at compile time. Each id must equal its position, and the final count catches rows missing
// at the end: without the last row every id would still match, but i would stop one short of
// kCommandCount.
constexpr bool RowsInIdOrder() {
  int i = 0;
  for (const Command& c : kCommands)
    if (c.id != i++) return false;
  return i == kCommandCount;
}
// CommandOf uses the id as an index, so a row out of place would give one command another's key,
// rule and function.
static_assert(RowsInIdOrder(), "kCommands needs one row per CommandId, in CommandId order");

}  // namespace

// The span points at the constant table, so it stays valid for the whole run.
std::span<const Command> Commands() { return kCommands; }

// There is no range check: id must be a real command, below kCommandCount.
const Command& CommandOf(CommandId id) { return kCommands[id]; }

// Searches in table order, so if two rows had the same key the earlier one would win.
const Command* CommandForKey(int code) {
  // Several rows carry kNoKey. Without this test code 0 would match the first of them, New, and
  // DispatchKey would start a new file when no key was pressed.
  if (code == kNoKey) return nullptr;
  for (const Command& c : kCommands)
    if (c.key == code) return &c;
  return nullptr;
}

// The name must match exactly, case and blanks included: "Save As" finds its row, "save as" gives
// nullptr.
const Command* CommandNamed(std::string_view name) {
  for (const Command& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

int CommandHelp(CommandId id) { return CommandOf(id).helpScreen; }

// Combines the read-only rule, which depends on the current screen, with the row's own rule.
bool CommandUnavailable(const Editor& ed, CommandId id) {
  const Command& c = CommandOf(id);
  // Asked before the row's rule, so that it also covers commands whose rule is nullptr.
  if (CurrentScreenReadOnly(ed) && ChangesScreen(id)) return true;
  return c.unavailable != nullptr && c.unavailable(ed);
}

// A code takes one path at most: refused with a beep, typed, or run as a command.
void DispatchKey(Editor& ed, int code) {
  // This must come first, or a refused code could still be typed or run below.
  if (RefusedOnLargeScreen(ed, code)) {
    Beep(ed.con);
    return;
  }
  // Typing comes before the table, so a row bound to a code from 32 to 253 would not run from its
  // key. Code 65 is typed as A, while 254 goes on to the lookup.
  if (code >= kFirstTypable && code <= kLastTypable) {
    TypeCharacter(ed, code);
    return;
  }
  // The row's unavailable rule is not consulted here; the run function has to cope with a state in
  // which the menu would disable it.
  const Command* c = CommandForKey(code);
  if (c != nullptr && c->run != nullptr) c->run(ed);
}

// Makes the same test as the last step of DispatchKey. It does not ask the large-screen rule, so
// true does not promise that the key will run.
bool KeyHasCommand(int code) {
  const Command* c = CommandForKey(code);
  return c != nullptr && c->run != nullptr;
}
