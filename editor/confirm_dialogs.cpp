/*
 * Shows a small window with a question and a row of buttons, and turns the answer into a yes or no
 * for the caller. Both questions are constant records that Ask draws and runs in the same way, by
 * hot letter or mouse click. ConfirmSave also carries out a Yes by storing and reloading the
 * screen, while ConfirmClear leaves the clearing to its caller.
 */
#include "editor/confirm_dialogs.h"

#include "common/console.h"
#include "editor/command_table.h"
#include "editor/context_help.h"
#include "editor/help_file_storage.h"
#include "editor/editor_state.h"
#include "editor/window_stack.h"

namespace {

constexpr int kButtonRow = 15;

// A button of the row: where a click counts, its hot letter and the key it gives.
struct Button {
  // Display columns, both ends included; hotCol is where the hot letter is drawn again in its own
  // colour.
  int first, last;
  const char* hot;
  int hotCol;
  int key;
};

// The columns in keys must agree with the buttons text as placed at buttonsCol, since clicks are
// tested against them alone.
struct Confirmation {
  const char* question;
  int questionCol;
  const char* buttons;
  int buttonsCol;
  const Button* keys;
  int keyCount;
  const char* answers;  // the letters that end the dialog, besides Esc
  int helpScreen;
};

// The text starts at column 21, so "< Yes >" covers 21 to 27: its clicks count from 22 to 26,
// between the brackets, and its Y stands at 23.
constexpr Button kSaveButtons[] = {
    {22, 26, "Y", 23, 'Y'},
    {31, 34, "N", 32, 'N'},
    {39, 46, "C", 40, 'C'},
    {51, 59, "F1", 52, kKeyF1},
};
constexpr Button kClearButtons[] = {
    {28, 32, "Y", 29, 'Y'},
    {37, 40, "N", 38, 'N'},
    {45, 53, "F1", 46, kKeyF1},
};

constexpr Confirmation kSave{"Save changes before continuing?", 26,
                             "< Yes >  < No >  < Cancel >  < F1 Help >", 21, kSaveButtons, 4,
                             "YyNnCc", kHelpSaveConfirm};
// Not constexpr, because CommandHelp is an ordinary function called at start-up; the command table
// is a compile-time constant, so it is ready by then.
const Confirmation kClear{"Do you really want to clear this screen?", 21,
                          "< Yes >  < No >  < F1 Help >", 27, kClearButtons, 3, "YyNn",
                          CommandHelp(kCmdClearEntire)};

// Runs the dialog; returns the upper-case answer letter, or Esc.
int Ask(Editor& ed, const Confirmation& c) {
  Console& con = ed.con;
  SetCursorVisible(con, false);
  OpenWindow(ed, 10, 18, 16, 63, kDialogAttr, kDialogAttr);
  PrintAt(con, c.question, 12, c.questionCol, kDialogAttr);
  // The two end pieces and 44 dashes make 46 columns, 18 to 63, and join the window's side
  // borders.
  PrintAt(con, "\xC7" + std::string(44, '\xC4') + "\xB6", 14, 18, kDialogAttr);
  PrintAt(con, c.buttons, kButtonRow, c.buttonsCol, kDialogAttr);
  for (int i = 0; i < c.keyCount; ++i)
    PrintAt(con, c.keys[i].hot, kButtonRow, c.keys[i].hotCol, kDialogHotAttr);
  ShowMouse(con);
  int key = 0;
  for (;;) {
    KeyOrClick k = WaitKeyOrClick(con);
    key = k.code;
    if (key == kClickLeft) {
      // A click outside the buttons leaves 0, which no test below accepts, so the dialog waits on.
      key = 0;
      if (k.row == kButtonRow)
        for (int i = 0; i < c.keyCount; ++i)
          if (k.col >= c.keys[i].first && k.col <= c.keys[i].last) key = c.keys[i].key;
    }
    if (key == kKeyF1 || key == kClickRight) {
      ShowContextHelp(ed, c.helpScreen);
      continue;
    }
    if (key == kKeyEsc) break;
    // The range test keeps codes that do not fit a plain character from being cut down to one that
    // looks like an answer.
    if (key > 0 && key < 128 && std::string(c.answers).find(static_cast<char>(key)) != std::string::npos)
      break;
  }
  // Clicks still waiting are dropped, so that they do not act on what lies under the dialog.
  FlushMouseClicks(con);
  HideMouse(con);
  CloseWindow(ed);
  // Clearing bit 0x20 makes a letter upper case: y (0x79) becomes Y (0x59).
  return key == kKeyEsc ? kKeyEsc : (key & ~0x20);
}

}  // namespace

bool ConfirmSave(Editor& ed, int current) {
  switch (Ask(ed, kSave)) {
    case 'Y':
      // After a failed store the caller must not go on, or the unsaved work would be lost.
      if (!StoreScreen(ed, current)) return false;
      LoadScreen(ed, current);
      return true;
    case 'N':
      return true;
    // Cancel and Esc both end here.
    default:
      return false;
  }
}

bool ConfirmClear(Editor& ed) { return Ask(ed, kClear) == 'Y'; }
