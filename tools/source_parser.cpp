// Reading the help source into a document. See HLPTOOL.md for the grammar.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "common/cp437.h"
#include "help_source.h"

namespace {

struct NumberedLine {
  int line = 0;
  std::string text;
};

// A link target as written, resolved once every label is known.
struct PendingLink {
  int screen = 0;  // index into doc.screens
  LinkEntry link;
  std::string target;
  int line = 0;
};

struct ScreenSource {
  int line = 0;
  DocScreen screen;
  uint8_t attr = 7;
  std::map<char32_t, uint8_t> legend;
  std::vector<NumberedLine> text, colours;
  std::vector<PendingLink> explicitLinks;  // checked once the size is known
  // For each row, the source column (in characters) each cell was written
  // at, so that a colour line lines up with its text line as written.
  std::vector<std::vector<int>> cellColumns;
};

struct Parser {
  std::vector<SourceError>& errors;
  HelpDocument& doc;
  std::vector<PendingLink> links;
  std::vector<SourceError>* warnings = nullptr;

  void Error(int line, const std::string& message) { errors.push_back({line, message}); }
  void Warn(int line, const std::string& message) {
    if (warnings != nullptr) warnings->push_back({line, message});
  }
  void CompareLengths(const ScreenSource& src);
  void FinishScreen(ScreenSource& src);
  void TextLine(ScreenSource& src, const NumberedLine& nl, int row);
  void ColourLine(ScreenSource& src, const NumberedLine& nl, int row);
  void Directive(ScreenSource& src, int line, const std::string& word, const std::string& rest);
  void ResolveTargets();
};

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

bool IsLabel(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

bool ParseNumber(const std::string& s, long& v) {
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  char* end = nullptr;
  v = std::strtol(s.c_str(), &end, 10);
  return *end == '\0';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One character of a text line or title at pos: an escape or a glyph. Gives
// the code page 437 code, or -1 with a message; pos moves past it.
int ReadChar(const std::string& s, size_t& pos, std::string& message) {
  if (s[pos] == '\\') {
    if (pos + 1 >= s.size()) {
      message = "a backslash ends the line";
      return -1;
    }
    char e = s[pos + 1];
    if (e == 'x') {
      bool room = pos + 3 < s.size();
      int h = room ? HexDigit(s[pos + 2]) : -1;
      int l = room ? HexDigit(s[pos + 3]) : -1;
      if (h < 0 || l < 0) {
        message = "\\x needs two hex digits";
        return -1;
      }
      pos += 4;
      return h * 16 + l;
    }
    if (e == '\\' || e == '{' || e == '}' || e == '|' || e == '"') {
      pos += 2;
      return static_cast<unsigned char>(e);
    }
    message = std::string("unknown escape \\") + e;
    return -1;
  }
  if (s[pos] == '\t') {
    message = "a tab has no fixed width; use blanks";
    return -1;
  }
  char32_t c = 0;
  size_t n = DecodeUtf8(s, pos, c);
  if (n == 0) {
    message = "not UTF-8";
    return -1;
  }
  int code = UnicodeToCp437(c);
  if (code < 0) {
    std::string g;
    AppendUtf8(g, c);
    message = "\"" + g + "\" is not a code page 437 character";
    return -1;
  }
  pos += n;
  return code;
}

// The character column of every byte offset of a UTF-8 line.
std::vector<int> CharColumns(const std::string& s) {
  std::vector<int> columns(s.size() + 1);
  int column = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    columns[i] = column;
    if ((static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) ++column;
  }
  columns[s.size()] = column;
  // Continuation bytes belong to the character they continue.
  for (size_t i = 1; i < s.size(); ++i)
    if ((static_cast<uint8_t>(s[i]) & 0xC0) == 0x80) columns[i] = columns[i - 1];
  return columns;
}

void Parser::TextLine(ScreenSource& src, const NumberedLine& nl, int row) {
  DocScreen& sc = src.screen;
  const std::string& s = nl.text;
  std::vector<int> charColumn = CharColumns(s);
  std::vector<int>& cellColumn = src.cellColumns[static_cast<size_t>(row - 1)];
  int col = 0;  // cells written so far on this row
  int linkStart = 0;  // image column of the open link's first text cell
  size_t pos = 0;
  auto put = [&](int code) {
    cellColumn.push_back(charColumn[pos]);
    ++col;
    if (col <= sc.width)
      sc.cells[static_cast<size_t>(row - 1) * sc.width + (col - 1)] =
          MakeCell(static_cast<uint8_t>(code), CellAttr(sc.cells[static_cast<size_t>(row - 1) * sc.width + (col - 1)]));
  };
  while (pos < s.size()) {
    if (s[pos] == '{') {
      if (linkStart) return Error(nl.line, "a link cannot hold another link");
      put(kLinkOpenMarker);
      linkStart = col + 1;
      ++pos;
      continue;
    }
    if (s[pos] == '|' && linkStart) {
      size_t close = s.find('}', pos);
      if (close == std::string::npos) return Error(nl.line, "link without its closing }");
      std::string target = Trim(s.substr(pos + 1, close - pos - 1));
      if (col < linkStart) return Error(nl.line, "a link needs at least one character of text");
      PendingLink pl;
      pl.screen = static_cast<int>(doc.screens.size());
      pl.link = LinkEntry{static_cast<int16_t>(row), static_cast<int16_t>(linkStart),
                          static_cast<int16_t>(col), 0};
      pl.target = target;
      pl.line = nl.line;
      links.push_back(pl);
      pos = close;
      put(kLinkCloseMarker);
      linkStart = 0;
      pos = close + 1;
      continue;
    }
    if (s[pos] == '}' && linkStart) return Error(nl.line, "link without a target: write {text|target}");
    if (s[pos] == '}') return Error(nl.line, "} outside a link; write \\} for the character");
    std::string message;
    size_t start = pos;
    int code = ReadChar(s, pos, message);
    if (code < 0) return Error(nl.line, message);
    if (code == kCodeRun || code == kCodeAttribute)
      return Error(nl.line, "characters 254 and 255 cannot be in an image");
    std::swap(start, pos);
    put(code);
    pos = start;
  }
  // Blank cells after the text continue at the columns after it.
  for (int c = col, next = charColumn[s.size()]; c < sc.width; ++c) cellColumn.push_back(next++);
  if (linkStart) return Error(nl.line, "link without its closing }");
  if (col > sc.width)
    Error(nl.line, "line is " + std::to_string(col) + " cells wide, the screen " +
                       std::to_string(sc.width));
}

void Parser::ColourLine(ScreenSource& src, const NumberedLine& nl, int row) {
  DocScreen& sc = src.screen;
  std::vector<char32_t> symbols;
  for (size_t pos = 0; pos < nl.text.size();) {
    char32_t c = 0;
    size_t n = DecodeUtf8(nl.text, pos, c);
    if (n == 0) return Error(nl.line, "not UTF-8");
    pos += n;
    if (c != U' ' && !src.legend.count(c)) {
      std::string g;
      AppendUtf8(g, c);
      return Error(nl.line, "colour \"" + g + "\" is not in the legend");
    }
    symbols.push_back(c);
  }
  const std::vector<int>& cellColumn = src.cellColumns[static_cast<size_t>(row - 1)];
  if (!symbols.empty() && static_cast<int>(symbols.size()) > cellColumn.back() + 1)
    return Error(nl.line, "colour line is wider than the screen");
  for (int cell = 0; cell < sc.width; ++cell) {
    size_t column = static_cast<size_t>(cellColumn[static_cast<size_t>(cell)]);
    if (column >= symbols.size() || symbols[column] == U' ') continue;
    uint16_t& v = sc.cells[static_cast<size_t>(row - 1) * sc.width + cell];
    v = MakeCell(CellChar(v), src.legend[symbols[column]]);
  }
}

// A colour line is written to the end of its text line, so that a plane
// shifted by a row or a column shows as lines of the wrong length. A blank
// line keeps its row's colours and is never a slip.
void Parser::CompareLengths(const ScreenSource& src) {
  for (size_t i = 0; i < src.colours.size(); ++i) {
    const std::string& colours = src.colours[i].text;
    if (colours.find_first_not_of(' ') == std::string::npos) continue;
    const int colourLength = CharColumns(colours).back();
    const int textLength = i < src.text.size() ? CharColumns(src.text[i].text).back() : 0;
    if (colourLength == textLength) continue;
    Warn(src.colours[i].line, "colour line is " + std::to_string(colourLength) + " characters, its text line " +
                                  std::to_string(textLength) + (i < src.text.size() ? " (line " +
                                  std::to_string(src.text[i].line) + ")" : ""));
  }
}

void Parser::Directive(ScreenSource& src, int line, const std::string& word,
                       const std::string& rest) {
  DocScreen& sc = src.screen;
  if (word == "title") {
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
      return Error(line, "title wants a quoted text: title \"Editing keys\"");
    std::string s = rest.substr(1, rest.size() - 2);
    std::string title;
    for (size_t pos = 0; pos < s.size();) {
      if (s[pos] == '"') return Error(line, "write \\\" for a quote inside the title");
      std::string message;
      int code = ReadChar(s, pos, message);
      if (code < 0) return Error(line, message);
      title += static_cast<char>(code);
    }
    if (title.size() > kTitleLength) return Error(line, "a title holds at most 20 characters");
    sc.title.fill(' ');
    std::copy(title.begin(), title.end(), sc.title.begin());
  } else if (word == "size") {
    long h = 0, w = 0;
    size_t x = rest.find('x');
    if (x == std::string::npos || !ParseNumber(rest.substr(0, x), h) ||
        !ParseNumber(rest.substr(x + 1), w) || h < 1 || h > 50 || w < 1 || w > 80)
      return Error(line, "size wants rows x columns, at most 50x80: size 12x40");
    sc.height = static_cast<int>(h);
    sc.width = static_cast<int>(w);
  } else if (word == "attr") {
    if (!ParseAttribute(rest, src.attr)) return Error(line, "not an attribute: " + rest);
  } else if (word == "colour" || word == "color") {
    char32_t c = 0;
    size_t n = DecodeUtf8(rest, 0, c);
    if (n == 0 || c == U' ' || n >= rest.size() || rest[n] != ' ')
      return Error(line, "colour wants a letter and an attribute: colour h yellow on blue");
    uint8_t attr = 0;
    if (!ParseAttribute(Trim(rest.substr(n)), attr))
      return Error(line, "not an attribute: " + Trim(rest.substr(n)));
    if (src.legend.count(c)) return Error(line, "colour letter given twice");
    src.legend[c] = attr;
  } else if (word == "link") {
    std::istringstream in(rest);
    std::string r, a, b, t, extra;
    long row = 0, start = 0, end = 0;
    if (!(in >> r >> a >> b >> t) || (in >> extra) || !ParseNumber(r, row) ||
        !ParseNumber(a, start) || !ParseNumber(b, end))
      return Error(line, "link wants row, first column, last column and target");
    if (row > 255 || start > 255 || end > 255)
      return Error(line, "link does not fit inside the image with its markers");
    PendingLink pl;
    pl.screen = static_cast<int>(doc.screens.size());
    pl.link = LinkEntry{static_cast<int16_t>(row), static_cast<int16_t>(start),
                        static_cast<int16_t>(end), 0};
    pl.target = t;
    pl.line = line;
    src.explicitLinks.push_back(pl);
  } else {
    Error(line, "unknown directive \"" + word + "\"");
  }
}

void Parser::FinishScreen(ScreenSource& src) {
  DocScreen& sc = src.screen;
  sc.cells.assign(static_cast<size_t>(sc.height) * sc.width, MakeCell(' ', src.attr));
  if (static_cast<int>(src.text.size()) > sc.height)
    Error(src.text[static_cast<size_t>(sc.height)].line, "more text lines than the screen has rows");
  if (static_cast<int>(src.colours.size()) > sc.height)
    Error(src.colours[static_cast<size_t>(sc.height)].line, "more colour lines than the screen has rows");
  // Rows without a text line are blanks at columns 0, 1, 2...
  src.cellColumns.assign(static_cast<size_t>(sc.height), {});
  for (int r = 0; r < sc.height; ++r) {
    if (r < static_cast<int>(src.text.size())) {
      TextLine(src, src.text[static_cast<size_t>(r)], r + 1);
      // A line in error keeps whatever columns it reached, padded.
      std::vector<int>& cc = src.cellColumns[static_cast<size_t>(r)];
      cc.resize(static_cast<size_t>(sc.width), cc.empty() ? 0 : cc.back());
    } else {
      for (int c = 0; c < sc.width; ++c) src.cellColumns[static_cast<size_t>(r)].push_back(c);
    }
  }
  for (size_t i = 0; i < src.colours.size() && static_cast<int>(i) < sc.height; ++i)
    ColourLine(src, src.colours[i], static_cast<int>(i) + 1);
  CompareLengths(src);
  for (const PendingLink& pl : src.explicitLinks) {
    const LinkEntry& l = pl.link;
    if (l.row < 1 || l.row > sc.height || l.startCol < 2 || l.endCol > sc.width - 1 ||
        l.endCol < l.startCol)
      Error(pl.line, "link does not fit inside the image with its markers");
    else
      links.push_back(pl);
  }
  doc.screens.push_back(sc);
}

void Parser::ResolveTargets() {
  std::map<std::string, int> labels;
  for (size_t i = 0; i < doc.screens.size(); ++i)
    if (!doc.screens[i].label.empty()) labels[doc.screens[i].label] = static_cast<int>(i) + 1;
  int n = static_cast<int>(doc.screens.size());
  for (PendingLink& pl : links) {
    long target = 0;
    if (!ParseNumber(pl.target, target)) {
      auto it = labels.find(pl.target);
      if (it == labels.end()) {
        Error(pl.line, "no screen is labelled \"" + pl.target + "\"");
        continue;
      }
      target = it->second;
    }
    if (target < 1 || target > n) {
      Error(pl.line, "target " + pl.target + " is not a screen of this file (1 to " +
                         std::to_string(n) + ")");
      continue;
    }
    if (target == pl.screen + 1) {
      Error(pl.line, "a link cannot lead to its own screen");
      continue;
    }
    pl.link.target = static_cast<int16_t>(target);
    doc.screens[static_cast<size_t>(pl.screen)].links.push_back(pl.link);
  }
  for (DocScreen& sc : doc.screens)
    std::stable_sort(sc.links.begin(), sc.links.end(), [](const LinkEntry& a, const LinkEntry& b) {
      return a.row * 256 + a.startCol < b.row * 256 + b.startCol;
    });
}

}  // namespace

bool ParseHelpSource(const std::string& text, HelpDocument& doc, std::vector<SourceError>& errors,
                     std::vector<SourceError>* warnings) {
  doc = HelpDocument{};
  errors.clear();
  if (warnings != nullptr) warnings->clear();
  Parser p{errors, doc, {}, warnings};
  enum { kTop, kHeader, kText, kColours } state = kTop;
  ScreenSource src;
  std::map<std::string, int> labelLines;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (state == kText || state == kColours) {
      if (raw == "end") {
        state = kHeader;
      } else if (raw == "colours" || raw == "colors") {
        if (state == kColours) p.Error(line, "colours given twice");
        state = kColours;
      } else {
        (state == kText ? src.text : src.colours).push_back({line, raw});
      }
      continue;
    }
    std::string t = Trim(raw);
    if (t.empty() || t[0] == '#') continue;
    size_t sp = t.find(' ');
    std::string word = t.substr(0, sp);
    std::string rest = sp == std::string::npos ? "" : Trim(t.substr(sp + 1));
    if (word == "screen") {
      if (state == kHeader) p.FinishScreen(src);
      src = ScreenSource{};
      src.line = line;
      src.screen.title.fill(' ');
      state = kHeader;
      std::istringstream ws(rest);
      std::string number, label, extra;
      long n = 0;
      ws >> number >> label >> extra;
      if (!ParseNumber(number, n) || n != static_cast<long>(doc.screens.size()) + 1)
        p.Error(line, "screens are numbered 1, 2, 3... in order: expected screen " +
                          std::to_string(doc.screens.size() + 1));
      if (!label.empty()) {
        if (!IsLabel(label) || !extra.empty()) {
          p.Error(line, "a label is one word of letters, digits, _ and -, starting with a letter");
        } else if (labelLines.count(label)) {
          p.Error(line, "label \"" + label + "\" is already used on line " +
                            std::to_string(labelLines[label]));
        } else {
          labelLines[label] = line;
          src.screen.label = label;
        }
      }
    } else if (state == kTop) {
      p.Error(line, "expected \"screen 1\" first");
    } else if (word == "text") {
      if (!src.text.empty()) p.Error(line, "text given twice");
      state = kText;
    } else if (word == "colours" || word == "colors") {
      state = kColours;
    } else {
      p.Directive(src, line, word, rest);
    }
  }
  if (state == kText || state == kColours) p.Error(line, "the screen's text has no \"end\"");
  if (state != kTop) p.FinishScreen(src);
  if (doc.screens.empty()) p.Error(line, "no screens");
  if (doc.screens.size() > kMaxScreens) p.Error(line, "a help file holds at most 255 screens");
  p.ResolveTargets();
  return errors.empty();
}
