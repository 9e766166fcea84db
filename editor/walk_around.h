// Walk Around: paints a trail with the cell under the cursor, moved by the
// arrows or the mouse; Enter keeps the trail as one undo step, Esc puts the
// screen back.
#pragma once

struct Editor;

// The walk moves the editor's cursor: after Enter it stays at the trail's
// end, after Esc it goes back to where the walk began.
void WalkAround(Editor& ed);
