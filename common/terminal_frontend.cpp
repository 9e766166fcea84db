#include "common/terminal_frontend.h"

// Placeholder until the ncursesw front end lands.
Frontend* StartTerminal() { return nullptr; }
void StopTerminal(Frontend*) {}
