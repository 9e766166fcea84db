#include "editor/file_commands.h"

#include <string>

#include "common/console.h"
#include "editor/clipboard.h"
#include "editor/confirm_dialogs.h"
#include "editor/help_file_storage.h"
#include "editor/screen_library.h"
#include "editor/undo.h"

void OpenCommand(Editor& ed) {
  if (ed.changed && !ConfirmSave(ed, ed.current)) {
    SetFileErrorNumber(ed.files, kErrorRefused);
    return;
  }
  if (!OpenHelpFile(ed, "")) return;
  ed.current = 1;
  if (!LoadScreen(ed, 1)) {
    // The display still shows the previous file's screen; left there, the
    // next store would write it into this file as its screen 1.
    ClearEditArea(ed);
    ed.links.clear();
  }
  ed.changed = false;
}

void SaveCommand(Editor& ed) {
  if (ed.helpFileName.empty() && !ed.changed) return;
  if (StoreScreen(ed, ed.current)) LoadScreen(ed, ed.current);
}

void NewHelpFile(Editor& ed) {
  if (ed.changed && !ConfirmSave(ed, ed.current)) return;
  ed.current = 1;
  ed.cursorRow = 1;
  ed.cursorCol = 1;
  ed.links.clear();
  ed.screenCount = 1;
  ClearEditArea(ed);
  ed.helpFileName.clear();
  ResetLibrary(ed);
  ed.screens[1].size = SizeWord(ed.con.rows, ed.width);
  ed.changed = false;
  // Links copied from the old file would lead to screens of the new one.
  DropClipboardLinks(ed.clipboard);
  // The old file's history would put its screen back into the new one.
  int request = kUndoCanUndo;
  UndoStep(ed, request, 0);
}

void SaveAsCommand(Editor& ed) {
  if (ed.helpFileName.empty()) {
    if (ed.changed) StuffKeys(ed.con, std::string{'\0', static_cast<char>(-kKeyAltS)});
    return;
  }
  if (ed.changed && !StoreScreen(ed, ed.current)) return;
  SaveHelpFileAs(ed, {});
}
