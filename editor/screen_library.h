// The editor's in-memory picture of the help file being edited: where the
// current screen's image lies, its link spans, and starting and adding
// screens. The state itself is in editor/editor_state.h; the image of the
// current screen is the display itself.
#pragma once

#include <vector>

#include "editor/editor_state.h"
#include "editor/link_table.h"

// Sets the state as at start-up: titles blank, N 0, no file.
void InitLibrary(Editor& ed);
Rect ImageRect(const Editor& ed, int screen);
// Rows 1 to R, columns 1 to C.
Rect EditingArea(const Editor& ed);
Span LinkSpan(const Editor& ed, const LinkEntry& link, int screen);
// 1-based number of the first link whose span holds the cursor; 0 for none.
int LinkAtCursor(const Editor& ed, int screen);
void ResetLibrary(Editor& ed);
void AddScreen(Editor& ed);
void ClearEditArea(Editor& ed);
