/*
 * Runs the help viewer on one screen of the own help file, with failures shown in a message box
 * over the dialog.
 */
#include "editor/dialog_help.h"

#include "common/help_viewer.h"
#include "editor/screen_library.h"
#include "editor/window_stack.h"

void ShowDialogHelp(Editor& ed, int helpScreen, int top) {
  ViewerHost host = EditorViewerHost();
  host.reportFailure = [&ed](const std::string& text) { MessageBox(ed, text); };
  int screen = helpScreen;
  ViewHelp(ed.con, ed.files, host, ed.ownHelpFile, screen, top, 0, false);
}
