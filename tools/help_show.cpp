#include "help_show.h"

#include "common/cp437.h"

namespace {

// PC colour order (blue first) to the ANSI order (red first).
const int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Sgr(uint8_t attr) {
  int fg = attr & 15, bg = (attr >> 4) & 7;
  std::string s = "\x1b[0;";
  s += std::to_string(fg < 8 ? 30 + kAnsiColour[fg] : 90 + kAnsiColour[fg - 8]);
  s += ';' + std::to_string(40 + kAnsiColour[bg]);
  if (attr & 0x80) s += ";5";
  return s + 'm';
}

}  // namespace

std::string ShowScreenText(const DocScreen& screen) {
  std::string out;
  for (int r = 0; r < screen.height; ++r) {
    int attr = -1;
    for (int c = 0; c < screen.width; ++c) {
      uint16_t cell = screen.cells[static_cast<size_t>(r) * screen.width + c];
      if (CellAttr(cell) != attr) {
        attr = CellAttr(cell);
        out += Sgr(static_cast<uint8_t>(attr));
      }
      out += Cp437ToUtf8(CellChar(cell));
    }
    out += "\x1b[0m\n";
  }
  return out;
}
