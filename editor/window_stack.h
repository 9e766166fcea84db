// Dialog windows: rectangles drawn over the display whose former cells are
// saved when they open and put back when they close, so that dialogs stack
// over the screen being edited without any redrawing by their owners. And
// the message box built on them.
//
// Windows are strictly nested: every OpenWindow is matched by one
// CloseWindow from the same caller, after every window opened later has been
// closed. The window operations neither move nor show the text cursor and do
// not touch the mouse pointer.
#pragma once

#include <string>

#include "common/console.h"
#include "editor/editor_state.h"

constexpr int kShadowAttr = 8;
constexpr int kMessageAttr = 79;      // bright white on red
constexpr int kMessageKeyAttr = 71;   // white on red
constexpr int kDialogAttr = 112;      // black on white
constexpr int kDialogHotAttr = 127;   // bright white on white
constexpr int kMessageMaxLength = 76; // longer texts would push the box off the display

// True when a window with this bottom row and right column casts a shadow.
bool WindowHasShadow(int bottom, int right);

// Saves what lies under the window (and its shadow), clears the rectangle
// top..bottom, left..right (inclusive) with fillAttr, draws a double frame in
// frameAttr unless it is 0, and paints the shadow. With ten windows open the
// window is refused: nothing is drawn and false is returned (the matching
// CloseWindow is still required and does nothing).
bool OpenWindow(Console& con, WindowStack& stack, int top, int left, int bottom, int right,
                int frameAttr, int fillAttr);
// Puts back the cells under the newest window and forgets it.
void CloseWindow(Console& con, WindowStack& stack);

// One line of text (cut to 76 characters) in a red box with "Press any key";
// returns after any key or mouse press, the key discarded.
void MessageBox(Console& con, WindowStack& stack, const std::string& text);

// A text too long for its place in a dialog keeps its end behind "...", so
// that nothing is drawn past the window.
std::string KeepEnd(const std::string& text, size_t width);

// The same on the editor's display and window stack.
bool OpenWindow(Editor& ed, int top, int left, int bottom, int right, int frameAttr,
                int fillAttr);
void CloseWindow(Editor& ed);
void MessageBox(Editor& ed, const std::string& text);
