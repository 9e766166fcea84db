// Quit (Alt+Q): ends the main loop.
#pragma once

struct Editor;

void Quit(Editor& ed);
