#include "help_show.h"

#include "common/cell_writer.h"
#include "common/cp437.h"

std::string ShowScreenText(const DocScreen& screen) {
  std::string out;
  for (int r = 0; r < screen.height; ++r) {
    int attr = -1;
    for (int c = 0; c < screen.width; ++c) {
      uint16_t cell = screen.cells[static_cast<size_t>(r) * screen.width + c];
      if (CellAttr(cell) != attr) {
        attr = CellAttr(cell);
        out += PenSgr(PenFor(ColourMode::kSixteen, static_cast<uint8_t>(attr)));
      }
      out += Cp437ToUtf8(CellChar(cell));
    }
    out += "\x1b[0m\n";
  }
  return out;
}
