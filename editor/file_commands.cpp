#include "editor/file_commands.h"

#include "editor/confirm_dialogs.h"
#include "editor/help_file_storage.h"
#include "editor/screen_library.h"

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
