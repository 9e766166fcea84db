// The editor's open, load and store on a damaged file, through the headless
// console: paging over screens without editing never changes the file, and a
// store that goes through leaves the stored screen readable as it was packed.
#include <cstdlib>

#include "common/help_format.h"
#include "editor/help_file_storage.h"
#include "editor/screen_commands.h"
#include "editor/screen_library.h"
#include "fuzz_frontend.h"
#include "memory_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryDirectory memory;
  const std::string path = memory.Fill("f.hlp", data, size);
  const std::string before(reinterpret_cast<const char*>(data), size);
  FuzzFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  Editor ed{con};
  InitLibrary(ed);
  ed.ownHelpFile = "/nonexistent/SCRIBOX.HLP";
  if (!OpenHelpFile(ed, path)) return 0;
  ed.current = 1;
  LoadScreen(ed, 1);
  ed.changed = false;
  for (int i = 0; i < 4; ++i) NextScreen(ed);
  LastScreen(ed);
  FirstScreen(ed);
  if (memory.Read(path) != before) abort();  // paging wrote into the file

  // An edit of screen 1, stored.
  PrintAt(con, "fuzz", 1, 1, 0x1E);
  ed.changed = true;
  if (!StoreScreen(ed, ed.current)) return 0;
  Files files;
  int h = OpenFile(files, path, OpenMode::kRead);
  HelpTable table;
  if (h < 0 || ReadHelpTable(files, h, true, table) != HelpCheck::kOk) abort();
  HelpScreen screen;
  if (ReadHelpScreen(files, h, table, ed.current, kMaxLinks, screen) != HelpCheck::kOk) abort();
  Rect r = ImageRect(ed, ed.current);
  if (screen.image != PackImage(con, r.top, r.left, r.bottom, r.right)) abort();
  CloseFile(files, h);
  return 0;
}
