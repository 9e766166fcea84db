// Rectangular block marking: a frame of travelling dashes whose top-left
// corner stays put while the bottom-right corner follows the arrows or the
// mouse. It only marks; the calling command acts on the rectangle.
#pragma once

#include "editor/command_table.h"
#include "editor/editor_state.h"

// A mode is the command that marks: F1 opens its help screen, and it names
// the label beside the frame.
constexpr CommandId kMarkPartialScreen = kCmdMarkSize;
constexpr CommandId kMarkShowSize = kCmdDisplaySize;
constexpr CommandId kMarkCopy = kCmdCopy;
constexpr CommandId kMarkPaint = kCmdPaint;
constexpr CommandId kMarkBox = kCmdBoxDraw;
constexpr CommandId kMarkFill = kCmdFill;

// The label shown beside the frame for a mode ("" for a command that does
// not mark).
const char* MarkLabel(CommandId mode);

// Marks a rectangle of the display. top and left are fixed. With minExtent 0
// or more the moving corner starts minExtent rows and columns from the fixed
// one and never comes nearer; a negative minExtent only shows the rectangle
// as passed in. Returns 13 when accepted, 27 when cancelled (always 27 when
// only showing). The display is left exactly as it was.
int MarkRect(Editor& ed, Rect& rect, int minExtent, CommandId mode);
// Calls MarkRect again until the author accepts or cancels, as the block
// commands do; true when accepted.
bool MarkBlock(Editor& ed, Rect& rect, int minExtent, CommandId mode);
// A block of at least three rows and columns from the cursor, as Box Draw and
// Mark Size mark it: refused with the message on the last two rows, and
// started further left on the last two columns so that it still has its
// three columns. true when accepted.
bool MarkBlockOfThree(Editor& ed, Rect& block, const char* refusal, CommandId mode);
