// Printing a screen on a terminal: ANSI colours and UTF-8 glyphs.
#pragma once

#include <string>

#include "help_source.h"

// The screen's rows as text with SGR colour codes, each row ending in a reset
// and a newline.
std::string ShowScreenText(const DocScreen& screen);
