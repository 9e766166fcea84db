// Typing and the editing keys of the main loop.
#pragma once

struct Editor;

// Writes the character at the cursor in the current attribute and advances;
// on row R, column C the cursor stays.
void TypeCharacter(Editor& ed, int code);
// To the next row's indentation: the column of the current row's first
// character 33..127 (columns 1 to 79), else 1; after row R, row 1 column 1.
void EnterKey(Editor& ed);
// Blanks the cell left of the cursor and moves onto it; nothing on column 1.
void BackspaceKey(Editor& ed);
