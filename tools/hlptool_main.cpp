// hlptool: compiles help sources into help files and back, checks help files
// and shows their screens.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "help_check.h"
#include "help_compile.h"
#include "help_show.h"

namespace {

int Usage() {
  std::fputs(
      "usage: hlptool build SOURCE -o FILE.hlp\n"
      "       hlptool dump FILE.hlp\n"
      "       hlptool check FILE.hlp\n"
      "       hlptool show FILE.hlp N\n",
      stderr);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "hlptool: %s\n", message.c_str());
  return 1;
}

int Build(const std::string& source, const std::string& output) {
  Files files;
  std::vector<uint8_t> raw;
  if (!ReadWholeFile(files, source, raw)) return Fail(source + ": " + ErrorMessage(FileErrorNumber(files)));
  HelpDocument doc;
  std::vector<SourceError> errors;
  if (!ParseHelpSource(std::string(raw.begin(), raw.end()), doc, errors)) {
    for (const SourceError& e : errors)
      std::fprintf(stderr, "%s:%d: %s\n", source.c_str(), e.line, e.message.c_str());
    return 1;
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!CompileHelpFile(doc, bytes, error)) return Fail(source + ": " + error);
  if (!WriteWholeFile(files, output, bytes)) return Fail(output + ": " + ErrorMessage(FileErrorNumber(files)));
  return 0;
}

int Check(const std::string& path) {
  Files files;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(files, path, bytes)) return Fail(path + ": " + ErrorMessage(FileErrorNumber(files)));
  std::vector<Problem> problems = CheckHelpFile(bytes.data(), bytes.size());
  for (const Problem& p : problems) std::printf("%s: %s\n", path.c_str(), ProblemText(p).c_str());
  return problems.empty() ? 0 : 1;
}

int Dump(const std::string& path) {
  Files files;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(files, path, bytes)) return Fail(path + ": " + ErrorMessage(FileErrorNumber(files)));
  HelpDocument doc;
  std::string error;
  if (!ReadHelpDocument(files, path, doc, error)) return Fail(path + ": " + error);
  if (!CheckHelpFile(bytes.data(), bytes.size()).empty())
    std::fprintf(stderr, "hlptool: %s breaks the format (see hlptool check); "
                         "building this source will not give the same bytes\n", path.c_str());
  std::fputs(WriteHelpSource(doc).c_str(), stdout);
  return 0;
}

int Show(const std::string& path, const std::string& number) {
  char* end = nullptr;
  long n = std::strtol(number.c_str(), &end, 10);
  if (number.empty() || *end != '\0') return Usage();
  Files files;
  HelpDocument doc;
  std::string error;
  if (!ReadHelpDocument(files, path, doc, error) && doc.screens.size() < static_cast<size_t>(std::max(n, 1L)))
    return Fail(path + ": " + error);
  if (n < 1 || n > static_cast<long>(doc.screens.size()))
    return Fail(path + ": no screen " + number + " (1 to " + std::to_string(doc.screens.size()) + ")");
  std::fputs(ShowScreenText(doc.screens[static_cast<size_t>(n - 1)]).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "build" && args[2] == "-o") return Build(args[1], args[3]);
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
  if (args.size() == 2 && args[0] == "check") return Check(args[1]);
  if (args.size() == 3 && args[0] == "show") return Show(args[1], args[2]);
  return Usage();
}
