// hlptool check on hostile bytes. Besides not crashing: a file it passes
// must read back whole and dump then build to the very same bytes.
#include <cstdlib>

#include "memory_file.h"
#include "tools/help_check.h"
#include "tools/help_compile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<Problem> problems = CheckHelpFile(data, size);
  for (const Problem& p : problems)
    if (ProblemText(p).empty() || p.offset < 0 || p.offset > static_cast<int64_t>(size)) abort();
  if (!problems.empty()) return 0;
  static MemoryFile file;
  file.Fill(data, size);
  Files files;
  HelpDocument doc;
  std::string error;
  if (!ReadHelpDocument(files, file.Path(), doc, error)) abort();
  std::vector<SourceError> errors;
  HelpDocument again;
  if (!ParseHelpSource(WriteHelpSource(doc), again, errors)) abort();
  std::vector<uint8_t> bytes;
  if (!CompileHelpFile(again, bytes, error)) abort();
  if (bytes != std::vector<uint8_t>(data, data + size)) abort();
  return 0;
}
