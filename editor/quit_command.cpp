/*
 * Sets the quit flag unless ConfirmSave, asked about unsaved changes, returns false.
 */
#include "quit_command.h"

#include "confirm_dialogs.h"
#include "editor/editor_state.h"

void Quit(Editor& ed) {
  if (ed.changed && !ConfirmSave(ed, ed.current)) return;
  ed.quit = true;
}
