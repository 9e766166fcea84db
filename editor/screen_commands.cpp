#include "editor/screen_commands.h"

#include <string>

#include "common/edit_field.h"
#include "editor/confirm_dialogs.h"
#include "editor/command_table.h"
#include "editor/context_help.h"
#include "editor/help_file_storage.h"
#include "editor/screen_library.h"
#include "editor/screen_picker.h"
#include "editor/undo.h"
#include "editor/window_stack.h"

bool SwitchScreen(Editor& ed, int target) {
  const int from = ed.current;
  if (!StoreScreen(ed, from) && FileErrorNumber(ed.files) != kErrorRefused) return false;
  if (target > ed.screenCount) target = ed.screenCount;
  ed.current = target;
  if (!LoadScreen(ed, target)) {
    // The display still shows the stored screen, or the one that took the
    // place of a given-up screen: that one stays current, so that the
    // display and the screen number agree.
    ed.current = from <= ed.screenCount ? from : ed.screenCount;
  }
  return true;
}

void PreviousScreen(Editor& ed) {
  if (ed.current > 1) SwitchScreen(ed, ed.current - 1);
}

void NextScreen(Editor& ed) {
  if (ed.current < ed.screenCount) SwitchScreen(ed, ed.current + 1);
}

void FirstScreen(Editor& ed) {
  if (ed.current > 1) SwitchScreen(ed, 1);
}

void LastScreen(Editor& ed) {
  if (ed.current != ed.screenCount) SwitchScreen(ed, ed.screenCount);
}

void JumpTo(Editor& ed) {
  int target = PickScreen(ed, ed.current);
  if (target == 0) return;
  // A store that failed leaves the edits unsaved: the flag must stay.
  if (SwitchScreen(ed, target)) ed.changed = false;
}

void AddNew(Editor& ed) {
  if (ed.screenCount == kMaxScreens) {
    MessageBox(ed, "Maximum 255 screens per file - No more screens allowed");
    return;
  }
  const bool inFile = HelpFileCount(ed) == ed.screenCount;
  if (!inFile && !ed.changed) return;  // the current screen is itself new and unchanged
  if (!StoreScreen(ed, ed.current)) return;
  AddScreen(ed);
  ClearEditArea(ed);
  ed.cursorRow = 1;
  ed.cursorCol = 1;
  ed.changed = false;
}

void EditTitle(Editor& ed) {
  Console& con = ed.con;
  ScreenEntry& entry = ed.screens[static_cast<size_t>(ed.current)];
  OpenWindow(ed, 8, 27, 15, 53, kDialogAttr, kDialogAttr);
  PrintAt(con, "Please enter a title", 10, 30, kDialogAttr);
  PrintAt(con, "for this screen.", 11, 32, kDialogAttr);
  std::string text = TitleText(entry);
  // The cursor starts at the field's first column on every Title command and
  // is kept only across the returns from help within this one.
  int cursorCol = 30, length = 0;
  const int key =
      EditFieldWithHelp(ed, text, length, 13, 30, cursorCol, CommandHelp(kCmdTitle), 19);
  HideMouse(con);  // the field leaves the pointer shown
  CloseWindow(ed);
  if (key != kKeyEnter) return;
  SetTitle(entry, text);
  ed.changed = true;
}

namespace {

// The current screen made blank and full size; its title is the caller's.
void BlankCurrentScreen(Editor& ed) {
  ClearEditArea(ed);
  ed.links.clear();
  ed.screens[static_cast<size_t>(ed.current)].size = SizeWord(ed.con.rows, ed.width);
}

}  // namespace

void ClearEntire(Editor& ed) {
  if (ed.helpFileName.empty() && !ed.changed) return;
  if (!ConfirmClear(ed)) return;
  const int fileCount = HelpFileCount(ed);
  if (ed.screenCount > 1 && fileCount == ed.screenCount) {
    // The blank screen and its blank title go into the file at once.
    RecordUndo(ed, ed.current);
    const int attr = ed.attr;
    ed.attr = 7;
    BlankCurrentScreen(ed);
    SetTitle(ed.screens[static_cast<size_t>(ed.current)], "");
    ed.changed = true;  // a store writes only a changed screen
    if (!StoreScreen(ed, ed.current)) {
      int request = kUndoBack;
      UndoStep(ed, request, ed.current);
      ed.attr = attr;
      return;
    }
  } else {
    RecordUndo(ed, ed.current);
    BlankCurrentScreen(ed);
    ed.attr = 7;
  }
  ed.cursorRow = 1;
  ed.cursorCol = 1;
  ed.changed = false;
}
