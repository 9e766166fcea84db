// F1 and the right button in the storage and screen dialogs: the own help
// file's screen for the dialog, shown over it by the help viewer.
#pragma once

struct Editor;

// Help screens of the own help file that these dialogs open.
enum DialogHelpScreen : int {
  kHelpFileSelection = 2,
  kHelpFileNamePrompt = 5,
  kHelpTitle = 9,
  kHelpClearConfirm = 11,
  kHelpScreenPicker = 12,
  kHelpSaveConfirm = 48,
};

// top 0 centres the help screen.
void ShowDialogHelp(Editor& ed, int helpScreen, int top = 0);
