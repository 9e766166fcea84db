// hlptool: compiles help sources into help files and back, checks help files
// and shows their screens.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/program_info.h"
#include "help_check.h"
#include "help_compile.h"
#include "help_html.h"
#include "help_show.h"

namespace {

const char kUsage[] =
    "usage: hlptool build SOURCE -o FILE.hlp\n"
    "       hlptool dump FILE.hlp\n"
    "       hlptool check FILE.hlp\n"
    "       hlptool show FILE.hlp N\n"
    "       hlptool html FILE.hlp -o DIR\n"
    "       hlptool --help | --version\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// At most this many problems are listed; the rest are counted.
constexpr size_t kMaxListed = 20;
constexpr char kBom[] = "\xEF\xBB\xBF";

// A line of a message as the terminal may show it: control bytes (NUL
// included) and DEL written as \xNN, never sent raw.
void PrintLine(FILE* out, const std::string& text) {
  std::string line;
  for (unsigned char c : text) {
    if (c < 32 || c == 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      line += hex;
    } else {
      line += static_cast<char>(c);
    }
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), out);
}

// Lists the first kMaxListed lines and says how many more there were.
void PrintListed(FILE* out, const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size() && i < kMaxListed; ++i) PrintLine(out, lines[i]);
  if (lines.size() > kMaxListed)
    PrintLine(out, "and " + std::to_string(lines.size() - kMaxListed) + " more");
}

int Fail(const std::string& message) {
  PrintLine(stderr, "hlptool: " + message);
  return 1;
}

int Build(const std::string& source, const std::string& output) {
  Files files;
  std::vector<uint8_t> raw;
  if (!ReadWholeFile(files, source, raw, kLargestHelpSource))
    return Fail(source + ": " + ErrorMessage(FileErrorNumber(files)));
  std::string text(raw.begin(), raw.end());
  // A byte order mark is how some editors start a UTF-8 file.
  if (text.rfind(kBom, 0) == 0) text.erase(0, 3);
  HelpDocument doc;
  std::vector<SourceError> errors, warnings;
  const bool parsed = ParseHelpSource(text, doc, errors, &warnings);
  std::vector<std::string> warned;
  for (const SourceError& w : warnings)
    warned.push_back(source + ":" + std::to_string(w.line) + ": warning: " + w.message);
  PrintListed(stderr, warned);
  if (!parsed) {
    std::vector<std::string> lines;
    for (const SourceError& e : errors)
      lines.push_back(source + ":" + std::to_string(e.line) + ": " + e.message);
    PrintListed(stderr, lines);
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
  if (!ReadWholeFile(files, path, bytes, kLargestHelpFile))
    return Fail(path + ": " + ErrorMessage(FileErrorNumber(files)));
  std::vector<Problem> problems = CheckHelpFile(bytes.data(), bytes.size());
  std::vector<std::string> lines;
  for (const Problem& p : problems) lines.push_back(path + ": " + ProblemText(p));
  PrintListed(stdout, lines);
  return problems.empty() ? 0 : 1;
}

int Dump(const std::string& path) {
  Files files;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(files, path, bytes, kLargestHelpFile))
    return Fail(path + ": " + ErrorMessage(FileErrorNumber(files)));
  HelpDocument doc;
  std::string error;
  if (!ReadHelpDocument(files, path, doc, error)) return Fail(path + ": " + error);
  if (!CheckHelpFile(bytes.data(), bytes.size()).empty())
    PrintLine(stderr, "hlptool: " + path +
                          " breaks the format (see hlptool check); "
                          "building this source will not give the same bytes");
  const std::string source = WriteHelpSource(doc);
  std::fwrite(source.data(), 1, source.size(), stdout);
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

int Html(const std::string& path, const std::string& dir) {
  Files files;
  HelpDocument doc;
  std::string error;
  if (!ReadHelpDocument(files, path, doc, error)) return Fail(path + ": " + error);
  size_t slash = path.rfind('/');
  if (!WriteHelpHtml(doc, slash == std::string::npos ? path : path.substr(slash + 1), dir, error))
    return Fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (AnswerInfoRequest(args, "hlptool", kUsage)) return 0;
  if (args.size() == 4 && args[0] == "build" && args[2] == "-o") return Build(args[1], args[3]);
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
  if (args.size() == 2 && args[0] == "check") return Check(args[1]);
  if (args.size() == 3 && args[0] == "show") return Show(args[1], args[2]);
  if (args.size() == 4 && args[0] == "html" && args[2] == "-o") return Html(args[1], args[3]);
  return Usage();
}
