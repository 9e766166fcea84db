// What the real terminal can do, from its terminfo entry (TERM): how many
// colours, which mouse report encoding, whether it repeats characters.
#pragma once

#include <string>

#include "common/cell_writer.h"

struct TerminalTraits {
  ColourMode colourMode = ColourMode::kSixteen;
  int colours = 16;
  bool rep = false;
  bool repAsciiOnly = false;
  bool sgrMouse = true;  // mouse reports as CSI < ... M/m; else the X10 bytes
  bool alternateScreen = true;  // has the screen that CSI ? 1049 h switches to
  std::string hideCursor = "\x1b[?25l";
  std::string showCursor = "\x1b[?25h";
};

// The traits of the terminal TERM names; the defaults when it names none known.
TerminalTraits ReadTerminalTraits(int fd);
