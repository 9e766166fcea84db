// hlptool dump and show on any input, also files that fail the check: the
// reader stops with a reason, every screen it read shows, and its source is
// written and parsed again without harm.
#include <cstdlib>

#include "memory_file.h"
#include "tools/help_compile.h"
#include "tools/help_show.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  file.Fill(data, size);
  Files files;
  HelpDocument doc;
  std::string error;
  bool whole = ReadHelpDocument(files, file.Path(), doc, error);
  if (!whole && error.empty()) abort();
  for (const DocScreen& screen : doc.screens)
    if (ShowScreenText(screen).empty()) abort();
  // A file that passes the check must round-trip (check_fuzz); here the
  // source of whatever was read need only be written and parsed safely.
  HelpDocument again;
  std::vector<SourceError> errors;
  ParseHelpSource(WriteHelpSource(doc), again, errors);
  return 0;
}
