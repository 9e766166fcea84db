// POPVIEW's command line and installation check on hostile input: the words
// before the first newline are the command line, the rest the help file.
#include <cstdlib>
#include <sstream>

#include "memory_dir.h"
#include "resident/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryDirectory memory;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string line = input.substr(0, newline);
  const std::string rest = newline == std::string::npos ? std::string() : input.substr(newline + 1);
  const std::string path = memory.Fill("f.hlp", reinterpret_cast<const uint8_t*>(rest.data()),
                                       rest.size());
  std::vector<std::string> args;
  std::istringstream words(line);
  for (std::string w; words >> w;) args.push_back(w);
  ResidentSettings settings = ParseCommandLine(args);
  // A name on the line stands for the file in memory.
  if (!settings.fileName.empty()) settings.fileName = path;
  Files files;
  InstallCheck check = CheckHelpFile(files, settings);
  if (check.message.empty()) abort();
  if (check.installed && (check.count < 1 || rest.size() < 4 || rest.compare(0, 3, "VQM") != 0))
    abort();
  if (check.installed) {
    int start = StartScreen(settings.startScreen, check.count);
    if (start < 1 || start > check.count) abort();
  }
  return 0;
}
