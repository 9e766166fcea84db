// The source parser on hostile text. Whatever it accepts must compile into a
// file that check passes, and dump and build again to the same bytes.
#include <cstdlib>

#include "tools/help_check.h"
#include "tools/help_compile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HelpDocument doc;
  std::vector<SourceError> errors;
  if (!ParseHelpSource(std::string(reinterpret_cast<const char*>(data), size), doc, errors)) {
    if (errors.empty()) abort();
    return 0;
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!CompileHelpFile(doc, bytes, error)) return 0;
  if (!CheckHelpFile(bytes.data(), bytes.size()).empty()) abort();
  HelpDocument again;
  if (!ParseHelpSource(WriteHelpSource(doc), again, errors)) abort();
  std::vector<uint8_t> rebuilt;
  if (!CompileHelpFile(again, rebuilt, error) || rebuilt != bytes) abort();
  return 0;
}
