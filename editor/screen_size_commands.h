// Mark Size and Display Size: making the current screen a partial screen
// (or resizing it) and showing where its image lies.
#pragma once

struct Editor;

// Alt+M: the marked block becomes the screen's image, centred, with the
// links inside it carried along.
void MarkSize(Editor& ed);
// F4: shows the image rectangle until a key is pressed; changes nothing.
void DisplaySize(Editor& ed);
// Screen Width Toggle: 80 columns to 40 and back, the editing area blank.
void WidthToggle(Editor& ed);
