// Rectangular block marking: a frame of travelling dashes whose top-left
// corner stays put while the bottom-right corner follows the arrows or the
// mouse. It only marks; the calling command acts on the rectangle.
#pragma once

#include "editor/screen_library.h"

// Modes name the command; each is also the help screen F1 opens.
enum MarkMode : int {
  kMarkPartialScreen = 10,
  kMarkShowSize = 14,
  kMarkCopy = 16,
  kMarkPaint = 19,
  kMarkBox = 20,
  kMarkFill = 21,
};

// The label shown beside the frame for a mode ("" for an unknown mode).
const char* MarkLabel(int mode);

// Marks a rectangle of the display. top and left are fixed. With minExtent 0
// or more the moving corner starts minExtent rows and columns from the fixed
// one and never comes nearer; a negative minExtent only shows the rectangle
// as passed in. Returns 13 when accepted, 27 when cancelled (always 27 when
// only showing). The display is left exactly as it was.
int MarkRect(Editor& ed, Rect& rect, int minExtent, int mode);
