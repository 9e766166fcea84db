// SCRIBOX's own help: fixed screens of SCRIBOX.HLP shown with the help viewer
// on F1 or a right click, the Help menu and the title screen.
#pragma once

#include <string>

#include "common/help_viewer.h"

struct Editor;

// The screens of the own help file that belong to no command; a command's
// screen, which its dialogs share, is in its row of the command table.
enum HelpScreenNumber : int {
  kHelpSaveConfirm = 48,
  kHelpTitleScreen = 49,
};

// The editor's viewer policy: failures show in a message box.
ViewerHost EditorHost(Editor& ed);

// Shows a screen of the own help file, centred (or with its top at the given
// row), until the reader leaves; the display comes back as it was.
void ShowContextHelp(Editor& ed, int helpNumber);
void ShowContextHelpAt(Editor& ed, int helpNumber, int top);

// A prompt's one-line field at (row, col), as EditField edits it, until Enter
// or Esc, which it returns; F1 and the right button show the help screen
// (with its top at helpTop, 0 for centred) and the field goes on.
int EditFieldWithHelp(Editor& ed, std::string& text, int& length, int row, int col,
                      int& cursorCol, int helpNumber, int helpTop = 0);

// F1 in the main loop: the general editing help.
void EditingHelp(Editor& ed);
// The items of the Help menu.
void HelpOnHelp(Editor& ed);
void UsingThisMenu(Editor& ed);
void TableOfContents(Editor& ed);
void ProductSupport(Editor& ed);

// Draws screen 49 of the own help file and leaves it on the display; false
// when it could not be shown (the caller then draws its own title).
bool ShowHelpTitle(Editor& ed);
