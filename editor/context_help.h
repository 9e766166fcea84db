// SCRIBOX's own help: fixed screens of SCRIBOX.HLP shown with the help viewer
// on F1 or a right click, the Help menu and the title screen.
#pragma once

#include <string>

#include "common/help_viewer.h"

struct Editor;

// Help screen numbers of the own help file. A command's screen is its menu
// item's number (menu help base plus item), and its dialogs share it.
enum HelpScreenNumber : int {
  kHelpBaseFile = 0,
  kHelpBaseScreen = 7,
  kHelpBaseBlock = 15,
  kHelpBaseHyperlink = 25,
  kHelpBaseMisc = 29,
  kHelpBaseHelp = 37,

  kHelpFileSelection = 2,
  kHelpImport = 3,
  kHelpFileNamePrompt = 5,
  kHelpPrintListing = 6,
  kHelpTitle = 9,
  kHelpMarkSize = 10,
  kHelpClearConfirm = 11,
  kHelpScreenPicker = 12,
  kHelpDisplaySize = 14,
  kHelpCopy = 16,
  kHelpClipboardView = 18,
  kHelpPaint = 19,
  kHelpBoxDraw = 20,
  kHelpFill = 21,
  kHelpBoxStyle = 23,
  // 26 and 27, the link dialogs, are kHelpAddLink and kHelpChangeLink
  // (editor/hyperlinks.h); the marking modes of editor/block_mark.h are their
  // commands' help numbers too.
  kHelpColourChart = 34,
  kHelpCharacterChart = 35,
  kHelpLineDrawing = 36,
  kHelpWalkAround = 37,
  kHelpOnHelp = 38,
  kHelpUsingMenu = 39,
  kHelpContents = 40,
  kHelpProductSupport = 41,
  kHelpSaveConfirm = 48,
  kHelpTitleScreen = 49,
  kHelpEditing = 50,
};

// The editor's viewer policy: failures show in a message box.
ViewerHost EditorHost(Editor& ed);

// Shows a screen of the own help file, centred (or with its top at the given
// row), until the reader leaves; the display comes back as it was.
void ShowContextHelp(Editor& ed, int helpNumber);
void ShowContextHelpAt(Editor& ed, int helpNumber, int top);

// F1 in the main loop: the general editing help, screen 50.
void EditingHelp(Editor& ed);

// Draws screen 49 of the own help file and leaves it on the display; false
// when it could not be shown (the caller then draws its own title).
bool ShowHelpTitle(Editor& ed);
