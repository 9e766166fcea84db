#include "resident/command_line.h"

#include <cctype>
#include <cstdint>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '-' || c == '+' || c == ' '; }

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The length of the option token starting at text[at], or 0 when none starts
// there. U and P count only when they are the whole rest of the word.
size_t OptionLength(const std::string& word, size_t at) {
  size_t end = at;
  while (end < word.size() && !IsSeparator(word[end])) ++end;
  if (end - at >= 2 && word[at + 1] == '=' && (Upper(word[at]) == 'S' || Upper(word[at]) == 'K'))
    return end - at;
  if (end - at == 1 && (Upper(word[at]) == 'U' || Upper(word[at]) == 'P') && end == word.size()) return 1;
  return 0;
}

// Applies one option token; returns false when it ends the reading (U).
bool ApplyOption(ResidentSettings& settings, const std::string& token) {
  char kind = Upper(token[0]);
  if (kind == 'U') {
    settings.uninstall = true;
    return false;
  }
  if (kind == 'P') {
    settings.followProgram = true;
    return true;
  }
  int value = ParseNumber(token.substr(2));
  if (kind == 'S') {
    settings.startScreen = static_cast<int16_t>(value);
    return true;
  }
  int mask = 0;
  for (size_t i = 2; i < token.size(); ++i) {
    switch (Upper(token[i])) {
      case 'C': mask |= 4; break;
      case 'A': mask |= 8; break;
      case 'L': mask |= 2; break;
      case 'R': mask |= 1; break;
      default: break;
    }
  }
  settings.hotKey = (value | (mask << 8)) & 0xFFFF;
  return true;
}

// Where the next option of the word begins (the position of its separator
// run), or the end of the word.
size_t NextOption(const std::string& word, size_t from) {
  for (size_t i = from; i < word.size(); ++i) {
    if (!IsSeparator(word[i])) continue;
    size_t j = i;
    while (j < word.size() && IsSeparator(word[j])) ++j;
    if (j < word.size() && OptionLength(word, j) > 0) return i;
  }
  return word.size();
}

}  // namespace

int ParseNumber(const std::string& text) {
  uint32_t value = 0;
  if (!text.empty() && text[0] == '&') {
    for (size_t i = 2; i < text.size(); ++i) {
      char c = Upper(text[i]);
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) break;
      value = (value * 16 + static_cast<uint32_t>(digit)) & 0xFFFF;
    }
    return static_cast<int>(value);
  }
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = (value * 10 + static_cast<uint32_t>(c - '0')) & 0xFFFF;
  }
  return static_cast<int>(value);
}

ResidentSettings ParseCommandLine(const std::vector<std::string>& args) {
  ResidentSettings settings;
  for (const std::string& word : args) {
    size_t at = 0;
    while (at < word.size()) {
      size_t start = at;
      while (start < word.size() && IsSeparator(word[start])) ++start;
      if (start == word.size()) break;
      size_t length = OptionLength(word, start);
      if (length > 0) {
        if (!ApplyOption(settings, word.substr(start, length))) return settings;
        at = start + length;
        continue;
      }
      // A name runs, separators and all, up to the next option.
      size_t end = NextOption(word, start);
      size_t nameStart = (at == 0) ? 0 : start;
      settings.fileName = word.substr(nameStart, end - nameStart);
      at = end;
    }
  }
  return settings;
}

std::string HelpFileName(Files& files, const std::string& name) {
  size_t slash = name.rfind('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = name.find('.', base + 1);
  if (base < name.size() && dot != std::string::npos) return name;
  std::string lower = name + ".hlp";
  std::string upper = name + ".HLP";
  Files probe;
  probe.fault = files.fault;
  if (!FileExists(probe, lower) && FileExists(probe, upper)) return upper;
  return lower;
}

InstallCheck CheckHelpFile(Files& files, const ResidentSettings& settings) {
  InstallCheck check;
  if (settings.fileName.empty()) {
    check.message = "Help filename must be on command line - not installed";
    return check;
  }
  check.fileName = HelpFileName(files, settings.fileName);
  int handle = OpenFile(files, check.fileName, OpenMode::kRead);
  if (handle < 0) {
    if (FileErrorNumber(files) == kErrorFileNotFound)
      check.message = "Help file not found:" + check.fileName + " - not installed";
    else
      check.message = "Error reading help file - not installed";
    return check;
  }
  uint8_t head[4] = {};
  long got = ReadFile(files, handle, head, 4);
  CloseFile(files, handle);
  // A file too short to hold a screen count, or one with no screens, is as
  // useless as one without the signature.
  if (got < 4 || head[0] != 'V' || head[1] != 'Q' || head[2] != 'M' || head[3] == 0) {
    check.message = "Help file invalid - not installed";
    return check;
  }
  check.count = head[3];
  check.installed = true;
  check.message = "Installed";
  return check;
}

int StartScreen(int requested, int count) {
  return (requested <= 0 || requested > count) ? 1 : requested;
}
