// Writing a document back as help source, in the form an author would write:
// inline links where the markers allow, the commonest attribute as the
// screen's default and a legend letter for each other one.
#include <algorithm>
#include <map>

#include "common/cp437.h"
#include "help_source.h"

namespace {

// Symbols for the colour legend, in the order they are handed out.
const char kLegendSymbols[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$%&()*+,-./:;<=>?@[]^_`~";

std::string Hex(int code) {
  const char* digits = "0123456789ABCDEF";
  return std::string("\\x") + digits[code >> 4] + digits[code & 15];
}

// A character as source text. Glyphs that do not stand out on their own
// (code 0 drawn as a blank, 255 as a no-break space) are written as escapes.
std::string CharText(uint8_t code, bool inLink, bool inTitle) {
  if (code == 0 || code == 255) return Hex(code);
  if (code == '\\' || code == '{' || code == '}') return std::string("\\") + static_cast<char>(code);
  if (code == '|' && inLink) return "\\|";
  if (code == '"' && inTitle) return "\\\"";
  return Cp437ToUtf8(code);
}

uint16_t CellOf(const DocScreen& sc, int row, int col) {
  return sc.cells[static_cast<size_t>(row - 1) * sc.width + (col - 1)];
}

// True when every link can be written inline: inside the image, between its
// own markers, and not sharing a cell with another link's span.
bool LinksInline(const DocScreen& sc) {
  for (size_t i = 0; i < sc.links.size(); ++i) {
    const LinkEntry& l = sc.links[i];
    if (l.row < 1 || l.row > sc.height || l.startCol < 2 || l.endCol > sc.width - 1 ||
        l.endCol < l.startCol)
      return false;
    if (CellChar(CellOf(sc, l.row, l.startCol - 1)) != kLinkOpenMarker ||
        CellChar(CellOf(sc, l.row, l.endCol + 1)) != kLinkCloseMarker)
      return false;
    for (size_t j = 0; j < i; ++j) {
      const LinkEntry& o = sc.links[j];
      if (o.row == l.row && o.startCol - 1 <= l.endCol + 1 && l.startCol - 1 <= o.endCol + 1)
        return false;
    }
    // The parser puts links in key order; a file out of that order is kept
    // as it stands through explicit links.
    if (i > 0 && sc.links[i - 1].row * 256 + sc.links[i - 1].startCol > l.row * 256 + l.startCol)
      return false;
  }
  return true;
}

// A row as source text, with the source column (in characters) of each cell.
struct SourceRow {
  std::string text;
  std::vector<int> columns;
};

int CharCount(const std::string& s) {
  int n = 0;
  for (char c : s) n += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
  return n;
}

SourceRow TextRow(const DocScreen& sc, int row, bool inlineLinks) {
  SourceRow out;
  int last = sc.width;
  while (last > 0 && CellChar(CellOf(sc, row, last)) == ' ') --last;
  auto put = [&](const std::string& piece) {
    out.columns.push_back(CharCount(out.text));
    out.text += piece;
  };
  for (int col = 1; col <= last;) {
    const LinkEntry* link = nullptr;
    if (inlineLinks)
      for (const LinkEntry& l : sc.links)
        if (l.row == row && l.startCol - 1 == col) link = &l;
    if (link) {
      put("{");
      for (int c = link->startCol; c <= link->endCol; ++c)
        put(CharText(CellChar(CellOf(sc, row, c)), true, false));
      out.text += '|' + std::to_string(link->target);
      put("}");
      col = link->endCol + 2;
      continue;
    }
    put(CharText(CellChar(CellOf(sc, row, col)), false, false));
    ++col;
  }
  // A row that reads as a section word is written with its first letter escaped.
  if (out.text == "end" || out.text == "colours" || out.text == "colors") {
    out.text = Hex(out.text[0]) + out.text.substr(1);
    for (size_t i = 1; i < out.columns.size(); ++i) out.columns[i] += 3;
  }
  for (int c = last + 1, next = CharCount(out.text); c <= sc.width; ++c) out.columns.push_back(next++);
  return out;
}

void AppendSymbol(std::string& out, size_t index) {
  const size_t ascii = sizeof(kLegendSymbols) - 1;
  if (index < ascii)
    out += kLegendSymbols[index];
  else
    AppendUtf8(out, static_cast<char32_t>(0xC0 + (index - ascii)));  // Latin letters onward
}

}  // namespace

std::string WriteHelpSource(const HelpDocument& doc) {
  std::string out;
  for (size_t s = 0; s < doc.screens.size(); ++s) {
    const DocScreen& sc = doc.screens[s];
    if (s > 0) out += '\n';
    out += "screen " + std::to_string(s + 1);
    if (!sc.label.empty()) out += ' ' + sc.label;
    out += '\n';
    std::string title(sc.title.data(), sc.title.size());
    while (!title.empty() && title.back() == ' ') title.pop_back();
    if (!title.empty()) {
      out += "title \"";
      for (char c : title) out += CharText(static_cast<uint8_t>(c), false, true);
      out += "\"\n";
    }
    if (sc.height != 25 || sc.width != 80)
      out += "size " + std::to_string(sc.height) + 'x' + std::to_string(sc.width) + '\n';

    // The commonest attribute is the default; ties go to the lower number.
    std::map<uint8_t, int> counts;
    for (uint16_t cell : sc.cells) ++counts[CellAttr(cell)];
    uint8_t base = 7;
    int best = -1;
    for (const auto& [attr, n] : counts)
      if (n > best) base = attr, best = n;
    if (base != 7) out += "attr " + AttributeName(base) + '\n';
    // The other attributes get legend symbols in order of first use.
    std::map<uint8_t, std::string> legend;
    for (uint16_t cell : sc.cells) {
      uint8_t a = CellAttr(cell);
      if (a == base || legend.count(a)) continue;
      std::string sym;
      AppendSymbol(sym, legend.size());
      legend[a] = sym;
      out += "colour " + sym + ' ' + AttributeName(a) + '\n';
    }
    bool inlineLinks = LinksInline(sc);
    if (!inlineLinks)
      for (const LinkEntry& l : sc.links)
        out += "link " + std::to_string(l.row) + ' ' + std::to_string(l.startCol) + ' ' +
               std::to_string(l.endCol) + ' ' + std::to_string(l.target) + '\n';

    std::vector<SourceRow> rows;
    for (int r = 1; r <= sc.height; ++r) rows.push_back(TextRow(sc, r, inlineLinks));
    // The colour line follows its text line column for column; the columns
    // of a link's target and of escapes repeat the symbol before them.
    std::vector<std::string> planes;
    for (int r = 1; r <= sc.height; ++r) {
      const SourceRow& row = rows[static_cast<size_t>(r - 1)];
      int last = sc.width;
      while (last > 0 && CellAttr(CellOf(sc, r, last)) == base) --last;
      std::string p;
      for (int c = 1; c <= last; ++c) {
        uint8_t a = CellAttr(CellOf(sc, r, c));
        std::string sym = a == base ? std::string(" ") : legend[a];
        int span = (c < sc.width ? row.columns[static_cast<size_t>(c)] : row.columns.back() + 1) -
                   row.columns[static_cast<size_t>(c - 1)];
        for (int k = 0; k < span; ++k) p += sym;
      }
      while (!p.empty() && p.back() == ' ') p.pop_back();
      planes.push_back(p);
    }
    while (!planes.empty() && planes.back().empty()) planes.pop_back();
    std::vector<std::string> texts;
    for (const SourceRow& row : rows) texts.push_back(row.text);
    while (!texts.empty() && texts.back().empty()) texts.pop_back();
    if (texts.empty() && planes.empty()) continue;
    out += "text\n";
    for (const std::string& t : texts) out += t + '\n';
    if (!planes.empty()) {
      out += "colours\n";
      for (const std::string& p : planes) out += p + '\n';
    }
    out += "end\n";
  }
  return out;
}
