#include "quit_command.h"

#include "screen_library.h"

void Quit(Editor& ed) { ed.quit = true; }
