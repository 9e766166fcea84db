// The clipboard: a rectangle of cells with the hyperlinks inside it, carried
// from one place, screen or help file to another. It lives for the whole run.
#pragma once

#include "editor/editor_state.h"

// F7: marks a block of the current screen and puts its cells and the links
// wholly inside it on the clipboard. The screen does not change.
void CopyToClipboard(Editor& ed);
// F8: puts the clipboard at the cursor, replacing the links it covers with
// its own.
void PasteClipboard(Editor& ed);
// Shows the clipboard alone, centred on a cleared editing area, until a key
// or a click; the display comes back as it was.
void ShowClipboard(Editor& ed);
// The targets of the clipboard's links name screens of the file they were
// copied from: opening another file forgets them and keeps the cells.
void DropClipboardLinks(Clipboard& clipboard);
