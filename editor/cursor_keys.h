// Cursor movement in the main loop (R display rows, C editing width).
#pragma once

struct Editor;

void CursorUp(Editor& ed);
void CursorDown(Editor& ed);
// Left from column 1 goes to column C of the row above; right from column C
// to column 1 of the row below.
void CursorLeft(Editor& ed);
void CursorRight(Editor& ed);
void CursorHome(Editor& ed);
void CursorEnd(Editor& ed);
void CursorTopLeft(Editor& ed);
void CursorBottomRight(Editor& ed);
void CursorFourLeft(Editor& ed);
// Four columns right from column 76 or less; the loop clamps the result to C.
void CursorFourRight(Editor& ed);
// The next multiple of 5; past C, column 1 of the next row.
void TabKey(Editor& ed);
