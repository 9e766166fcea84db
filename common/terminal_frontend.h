// The terminal front end (ncursesw). StartTerminal takes over the terminal;
// StopTerminal, and every exit path (normal exit, SIGINT, SIGTERM, SIGHUP, a
// crash), put it back as it was.
#pragma once

#include "common/frontend.h"

Frontend* StartTerminal();
void StopTerminal(Frontend* frontend);
