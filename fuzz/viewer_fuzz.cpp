// The help viewer on hostile bytes with scripted keys: placement, link
// filtering and navigation. Whatever it shows, it gives the display back
// exactly as it found it (unless asked to leave the screen drawn).
#include <cstdlib>

#include "common/help_viewer.h"
#include "fuzz_frontend.h"
#include "memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // The first byte: how many key bytes follow; the second: the screen and
  // the host; then the keys, then the file.
  const size_t keys = std::min<size_t>(data[0] % 32, size - 2);
  const uint8_t how = data[1];
  static MemoryFile file;
  file.Fill(data + 2 + keys, size - 2 - keys);
  FuzzFrontend fe(how & 0x40 ? 50 : 25, 80);
  for (size_t i = 0; i < keys; ++i) fe.Key(FuzzKey(data[2 + i]));
  Console con;
  ConsoleInit(con, &fe);
  for (size_t i = 0; i < con.cells.size(); ++i)
    con.cells[i] = MakeCell(static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13));
  const CellBuffer display = con.cells;
  Files files;
  ViewerHost host = how & 0x80 ? ResidentViewerHost() : EditorViewerHost();
  if (host.reportFailure == nullptr && !(how & 0x80)) host.reportFailure = [](const std::string&) {};
  int screen = 1 + (how & 0x0F);
  const bool displayOnly = (how & 0x30) == 0x30;
  ViewHelp(con, files, host, file.Path(), screen, how & 0x10 ? 3 : 0, how & 0x20 ? 5 : 0,
           displayOnly);
  // Display-only (the editor's title screen) leaves the screen drawn.
  if (!(displayOnly && host.useDisplayOnly) && con.cells != display) abort();
  return 0;
}
