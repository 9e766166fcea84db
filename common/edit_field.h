// The one-line edit field of the prompts: the text is edited in place on the
// display and the field ends on any key or click it does not handle itself,
// handing that key back so that the caller decides what it means.
#pragma once

#include <string>

#include "console.h"

// Edits text in the cells (row, col) .. (row, col + width - 1), width being
// text's length.
//   text       in: the initial text; out: the field's cells read back, full width
//   length     out: cells up to and including the last non-blank one
//   exitKey    out: the key code that ended the field (1000..1002 for a press)
//   numbersOnly: only + - . E e and digits can be typed
//   upperCase: a..z are shown and stored as capitals
//   leaveAttr, editAttr: the field is drawn in editAttr while edited and in
//              leaveAttr when it ends
//   row, col   in: where the field is; out: the pressed cell when a mouse
//              press ended the field
//   cursorCol  in: where the cursor starts (moved into the field); out: where
//              it was at the end
// Insert mode starts on when the cursor shape on entry is taller than three
// scan lines; the shape of entry is put back at the end.
void EditField(Console& con, std::string& text, int& length, int& exitKey, bool numbersOnly,
               bool upperCase, int leaveAttr, int editAttr, int& row, int& col, int& cursorCol);
