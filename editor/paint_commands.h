// Block commands that colour or fill a marked block of the current screen.
#pragma once

struct Editor;

// Alt+P: the block takes the current attribute; characters and links keep.
void Paint(Editor& ed);
// Alt+F: the block takes the character and attribute under the cursor when
// the command starts; the links it meets are removed.
void Fill(Editor& ed);
