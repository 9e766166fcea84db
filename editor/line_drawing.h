// Line drawing: a modal tool that leaves a trail of single or double lines
// behind a drawing point moved with the arrows, writing at each cell the box
// character that joins every line meeting there. Enter keeps the drawing as
// one undo step; Esc puts the screen back as it was.
#pragma once

struct Editor;

// Alt+L: draws from the text cursor until Enter or Esc, over the whole
// editing area, for the current screen; the cursor is left where the drawing
// point was.
void LineDraw(Editor& ed);
