/*
 * Opens screens of the editor's own help file over whatever is on the display. The Help menu, F1
 * and the prompts all come down to ShowContextHelpAt, which runs the viewer with a host that
 * reports failures in a message box. The title screen calls the viewer directly, because it needs
 * its result.
 */
#include "context_help.h"

#include "common/edit_field.h"
#include "editor/command_table.h"
#include "editor/editor_state.h"
#include "editor/window_stack.h"

ViewerHost EditorHost(Editor& ed) {
  ViewerHost host = EditorViewerHost();
  // The function holds ed by reference, so the host must not outlive the editor.
  host.reportFailure = [&ed](const std::string& text) { MessageBox(ed, text); };
  return host;
}

void ShowContextHelpAt(Editor& ed, int helpNumber, int top) {
  int screen = helpNumber;
  ViewHelp(ed.con, ed.files, EditorHost(ed), ed.ownHelpFile, screen, top, 0, false);
}

void ShowContextHelp(Editor& ed, int helpNumber) { ShowContextHelpAt(ed, helpNumber, 0); }

int EditFieldWithHelp(Editor& ed, std::string& text, int& length, int row, int col,
                      int& cursorCol, int helpNumber, int helpTop) {
  int key = 0;
  for (;;) {
    // EditField can change the position it is given, so each round starts again from the field's
    // own. Text, length and cursor column carry over, and typing goes on after help where it
    // stopped.
    int r = row, c = col;
    EditField(ed.con, text, length, key, false, false, 7, 14, r, c, cursorCol);
    if (key == kKeyEnter || key == kKeyEsc) return key;
    if (key == kKeyF1 || key == kClickRight) ShowContextHelpAt(ed, helpNumber, helpTop);
  }
}

void EditingHelp(Editor& ed) { ShowContextHelp(ed, CommandHelp(kCmdEditingHelp)); }
void HelpOnHelp(Editor& ed) { ShowContextHelp(ed, CommandHelp(kCmdHelpOnHelp)); }
void UsingThisMenu(Editor& ed) { ShowContextHelp(ed, CommandHelp(kCmdUsingThisMenu)); }
void TableOfContents(Editor& ed) { ShowContextHelp(ed, CommandHelp(kCmdTableOfContents)); }
void ProductSupport(Editor& ed) { ShowContextHelp(ed, CommandHelp(kCmdProductSupport)); }

bool ShowHelpTitle(Editor& ed) {
  // Checked before the viewer is called, so a missing help file gives a quiet false and no message
  // box.
  if (ed.ownHelpFile.empty() || !FileExists(ed.files, ed.ownHelpFile)) return false;
  int screen = kHelpTitleScreen;
  return ViewHelp(ed.con, ed.files, EditorHost(ed), ed.ownHelpFile, screen, 0, 0, true);
}
