/*
 * Connects the command table to the menu engine and back. BuildMenus turns the rows and the
 * editor's present state into the engine's two tables, MenuCommand steps PullDownMenu from start
 * through polling to close, and RowAt maps the final menu and item numbers back to a command.
 * Those numbers live in the Editor rather than in MenuCommand, so they outlast the call and the
 * next opening begins from them.
 */
#include "editor/menu_command.h"

#include <string>

#include "common/console.h"
#include "editor/context_help.h"
#include "editor/editor_state.h"

namespace {

// The blanks belong to the titles: they count in the title length, and so in the bar positions and
// highlight spans.
constexpr const char* kTitles[kMenuCount] = {" File ",      " Screen ",         " Block ",
                                             " Hyperlink ", " Miscellaneous ", " Help "};
// Each number is the count of items in the menus before it: 7 under File and 8 under Screen give
// 15 for Block.
constexpr int kHelpBase[kMenuCount] = {0, 7, 15, 25, 29, 37};

// Items of a menu must be numbered from 1 without a hole, since the engine ends the list at the
// first empty text, and may not exceed kMenuItems. Hot positions count from 0: in "Save As..."
// position 5 is the A.
constexpr MenuRow kMenuRows[] = {
    {0, 1, "New", 0, kCmdNew},
    {0, 2, "Open...    Alt O", 0, kCmdOpen},
    {0, 3, "Import...     F3", 0, kCmdImport},
    {0, 4, "Save       Alt S", 0, kCmdSave},
    {0, 5, "Save As...", 5, kCmdSaveAs},
    {0, 6, "Print Info...", 0, kCmdPrintInfo},
    {0, 7, "Quit       Alt Q", 0, kCmdQuit},
    {1, 1, "Add New       Alt N", 0, kCmdAddNew},
    {1, 2, "Title...      Alt T", 0, kCmdTitle},
    {1, 3, "Mark Size     Alt M", 0, kCmdMarkSize},
    {1, 4, "Clear Entire     F2", 0, kCmdClearEntire},
    {1, 5, "Jump To...    Alt J", 0, kCmdJumpTo},
    {1, 6, "Width Toggle", 0, kCmdWidthToggle},
    {1, 7, "Display Size     F4", 8, kCmdDisplaySize},
    {1, 8, "Information     F10", 0, kCmdScreenInfo},
    {2, 1, "Copy          F7", 0, kCmdCopy},
    {2, 2, "Paste         F8", 3, kCmdPaste},
    {2, 3, "Show Clipboard", 0, kCmdShowClipboard},
    {2, 4, "Paint      Alt P", 0, kCmdPaint},
    {2, 5, "Box Draw   Alt B", 0, kCmdBoxDraw},
    {2, 6, "Fill       Alt F", 0, kCmdFill},
    {2, 7, "Center Line   F5", 7, kCmdCenterLine},
    {2, 8, "Define Box    F6", 0, kCmdDefineBox},
    {2, 9, "Undo          F9", 0, kCmdUndo},
    {2, 10, "Redo    Shift F9", 0, kCmdRedo},
    {3, 1, "Add            Alt H", 0, kCmdAddLink},
    {3, 2, "Change Linked Screen", 0, kCmdChangeLinkedScreen},
    {3, 3, "Test Link Operation", 0, kCmdTestLinkOperation},
    {3, 4, "Information", 0, kCmdLinkInfo},
    {4, 1, "Insert Screen Line   Alt I", 0, kCmdInsertScreenLine},
    {4, 2, "Delete Screen Line   Alt D", 0, kCmdDeleteScreenLine},
    {4, 3, "Insert Space           Ins", 1, kCmdInsertSpace},
    {4, 4, "Delete Space           Del", 1, kCmdDeleteSpace},
    {4, 5, "Change Active Color  Alt C", 0, kCmdChangeActiveColor},
    {4, 6, "Pick ASCII Character Alt A", 5, kCmdPickCharacter},
    {4, 7, "Line Draw            Alt L", 0, kCmdLineDraw},
    {4, 8, "Walk Around          Alt W", 0, kCmdWalkAround},
    {5, 1, "Help on Help", 0, kCmdHelpOnHelp},
    {5, 2, "Using This Menu", 0, kCmdUsingThisMenu},
    {5, 3, "Table of Contents", 0, kCmdTableOfContents},
    {5, 4, "Product Support", 0, kCmdProductSupport},
};

// Gives null where no row matches, as for item 0, so callers must test the result.
const MenuRow* RowAt(int menu, int item) {
  for (const MenuRow& r : kMenuRows)
    if (r.menu == menu && r.item == item) return &r;
  return nullptr;
}

// The keystroke of a key code as the type-ahead buffer takes it.
std::string KeyText(int code) {
  // An extended key becomes two bytes, zero and then the scan code: -120 gives 0, 120. The braces
  // matter, as parentheses would take the zero for a repeat count.
  if (code < 0) return std::string{'\0', static_cast<char>(-code)};
  return std::string(1, static_cast<char>(code));
}

}  // namespace

std::span<const MenuRow> MenuRows() { return kMenuRows; }

int MenuHelpBase(int menu) { return kHelpBase[menu]; }

void BuildMenus(const Editor& ed, MenuTexts& texts, MenuStates& states) {
  for (int m = 0; m < kMenuCount; ++m) {
    // Texts left from an earlier use of the tables would lengthen the lists.
    for (auto& t : texts[static_cast<size_t>(m)]) t.clear();
    for (auto& s : states[static_cast<size_t>(m)]) s = 0;
    texts[static_cast<size_t>(m)][0] = kTitles[m];
  }
  // With one screen there is nothing to link to.
  if (ed.screenCount == 1) states[3][0] = -1;
  for (const MenuRow& r : kMenuRows) {
    const Command& c = CommandOf(r.command);
    // A command not built yet is shown but cannot be chosen.
    const bool disabled = c.run == nullptr || CommandUnavailable(ed, r.command);
    texts[static_cast<size_t>(r.menu)][static_cast<size_t>(r.item)] = r.text;
    // A disabled row with hot position 5 gives 5 * 256 + 1 = 1281.
    states[static_cast<size_t>(r.menu)][static_cast<size_t>(r.item)] = (r.hot << 8) | (disabled ? 1 : 0);
  }
}

void MenuCommand(Editor& ed) {
  Console& con = ed.con;
  MenuTexts texts;
  MenuStates states;
  BuildMenus(ed, texts, states);
  // Kept so that the chosen command starts from where the cursor was when the menu opened.
  const int cursorRow = ed.cursorRow, cursorCol = ed.cursorCol;
  ShowMouse(con);
  int action = kMenuStart;
  int key = 0;
  for (;;) {
    PullDownMenu(con, ed.menuEngine, texts, states, ed.menuNumber, ed.menuItem, key, action);
    if (key == kKeyEsc || key == kKeyEnter) break;
    if (key == kKeyF1) {
      if (const MenuRow* r = RowAt(ed.menuNumber, ed.menuItem))
        ShowContextHelp(ed, CommandHelp(r->command));
      // action is kMenuPoll by now, so the menu goes on without being drawn afresh.
      continue;
    }
    // Only a step without a key waits. An arrow key comes back nonzero even after the menu has
    // used it, and the next poll follows at once.
    if (key == 0) WaitForInput(con);
  }
  // The closing call sets key to 0, so the outcome must be saved first.
  const int chosen = key;
  action = kMenuClose;
  PullDownMenu(con, ed.menuEngine, texts, states, ed.menuNumber, ed.menuItem, key, action);
  FlushMouseClicks(con);
  HideMouse(con);
  if (chosen != kKeyEnter) return;
  // Closing leaves the menu and item numbers alone, so they still name the choice.
  const MenuRow* r = RowAt(ed.menuNumber, ed.menuItem);
  if (r == nullptr) return;
  ed.cursorRow = cursorRow;
  ed.cursorCol = cursorCol;
  const Command& c = CommandOf(r->command);
  if (c.key != kNoKey) {
    // The key is only queued here; the command runs after this function has returned.
    StuffKeys(con, KeyText(c.key));
    return;
  }
  if (c.run != nullptr) c.run(ed);
}
