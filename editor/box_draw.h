// Boxes: Box Draw frames a marked block in the current box style, and
// Define Box chooses that style (line drawing draws in it too).
#pragma once

struct Editor;

// Alt+B (on the current screen): marks a block of at least 3 by 3 cells from the cursor and draws its
// frame; the links the frame overwrites go.
void BoxDraw(Editor& ed);
// F6: the box style dialog. Leaves the display and the text cursor as it
// found them.
void DefineBox(Editor& ed);
