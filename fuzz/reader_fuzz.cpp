// The checked reader and UnpackImage on hostile bytes: whatever the file
// holds, nothing may be drawn outside the image rectangle or the display.
#include <cstdlib>

#include "common/console.h"
#include "common/help_format.h"
#include "memory_file.h"

namespace {

const uint16_t kSentinel = MakeCell(250, 0x5A);

// Every cell outside (r1, c1, r2, c2) must still hold the sentinel.
void ExpectUntouchedOutside(const Console& con, int r1, int c1, int r2, int c2) {
  for (int r = 1; r <= con.rows; ++r)
    for (int c = 1; c <= con.cols; ++c) {
      bool inside = r >= r1 && r <= r2 && c >= c1 && c <= c2;
      if (!inside && con.cells[static_cast<size_t>(r - 1) * con.cols + (c - 1)] != kSentinel)
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  file.Fill(data, size);
  Files files;
  HelpTable table;
  if (ReadHelpTable(files, file.fd, true, table) != HelpCheck::kOk) return 0;
  if (table.count < 1 || static_cast<int>(table.screens.size()) != table.count) abort();
  for (int s = 1; s <= table.count && s <= 4; ++s) {
    HelpScreen screen;
    if (ReadHelpScreen(files, file.fd, table, s, kMaxLinks, screen) != HelpCheck::kOk) continue;
    if (screen.links.size() > kMaxLinks) abort();
    int rows = size % 2 ? 25 : 50;
    if (screen.height > rows || screen.width > 80) continue;  // readers refuse these
    Console con;
    ConsoleInit(con, nullptr, rows, 80);
    con.monitorType = size % 3 == 0 ? 1 : 7;  // the monochrome path too
    con.cells.assign(con.cells.size(), kSentinel);
    int top = (rows - screen.height) / 2 + 1;
    int left = (80 - screen.width) / 2 + 1;
    int bottom = top + screen.height - 1, right = left + screen.width - 1;
    std::array<uint8_t, 256> identity = IdentityTable();
    UnpackImage(con, top, left, bottom, right, screen.image.data(), screen.image.size(), false,
                identity.data());
    ExpectUntouchedOutside(con, top, left, bottom, right);
    // A rectangle reaching past the display only draws on the display.
    con.cells.assign(con.cells.size(), kSentinel);
    UnpackImage(con, rows - 1, 79, rows + 3, 84, screen.image.data(), screen.image.size(), false,
                nullptr);
    ExpectUntouchedOutside(con, rows - 1, 79, rows, 80);
  }
  return 0;
}
