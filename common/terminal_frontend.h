// The terminal front end (ncursesw). StartTerminal takes over the terminal;
// StopTerminal, and every exit path (normal exit, SIGINT, SIGTERM, SIGHUP, a
// crash), put it back as it was.
#pragma once

#include "common/frontend.h"

// Takes over the terminal on the given descriptors (standard input and
// output unless told otherwise). Null when the terminal cannot be used
// (unknown TERM, not a terminal).
Frontend* StartTerminal(int inFd = 0, int outFd = 1);
void StopTerminal(Frontend* frontend);
