// Read-only dialogs about the screen being edited.
#pragma once

struct Editor;

// SCREEN INFORMATION (F10): file, title, number, links, box style, colour.
// The colour shown is the current attribute.
void ShowScreenInfo(Editor& ed);
// HYPERLINK INFORMATION for the link under the cursor, which must be on one.
void ShowLinkInfo(Editor& ed);
