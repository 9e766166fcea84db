// Read-only dialogs about the screen being edited.
#pragma once

struct Editor;

// SCREEN INFORMATION (F10): file, title, number, links, box style, colour.
void ShowScreenInfo(Editor& ed, int attr, int current);
// HYPERLINK INFORMATION for the link under the cursor, which must be on one.
void ShowLinkInfo(Editor& ed, int current);
// F10 of the main loop.
void ScreenInfoKey(Editor& ed);
