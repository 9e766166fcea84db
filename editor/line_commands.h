// The commands that move cells within the current screen's rows: Center
// Line, Insert and Delete Screen Line, Insert and Delete Space. Each records
// its undo step before it changes anything and keeps the link table with
// the text it moves.
#pragma once

struct Editor;

// Frame characters end the segment Center Line centres in.
constexpr int kFirstFrameChar = 179;

// F5: centres the text of the cursor row between the frame characters
// nearest the cursor (or the row's ends).
void CenterLine(Editor& ed);
// Alt+I: a blank row at the cursor; the rows below move down, the last row
// is lost.
void InsertScreenLine(Editor& ed);
// Alt+D: the cursor row goes; the rows below move up, the last row is blank.
void DeleteScreenLine(Editor& ed);
// Ins: a blank at the cursor; the rest of the row moves right.
void InsertSpace(Editor& ed);
// Del: the cell at the cursor goes; the rest of the row moves left.
void DeleteSpace(Editor& ed);
