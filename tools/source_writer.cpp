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

std::string TextRow(const DocScreen& sc, int row, bool inlineLinks) {
  std::string out;
  int last = sc.width;
  while (last > 0 && CellChar(CellOf(sc, row, last)) == ' ') --last;
  for (int col = 1; col <= last;) {
    const LinkEntry* link = nullptr;
    if (inlineLinks)
      for (const LinkEntry& l : sc.links)
        if (l.row == row && l.startCol - 1 == col) link = &l;
    if (link) {
      out += '{';
      for (int c = link->startCol; c <= link->endCol; ++c)
        out += CharText(CellChar(CellOf(sc, row, c)), true, false);
      out += '|' + std::to_string(link->target) + '}';
      col = link->endCol + 2;
      continue;
    }
    out += CharText(CellChar(CellOf(sc, row, col)), false, false);
    ++col;
  }
  // A row that reads as a section word is written with its first letter escaped.
  if (out == "end" || out == "colours" || out == "colors") out = Hex(out[0]) + out.substr(1);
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

    std::vector<std::string> rows;
    for (int r = 1; r <= sc.height; ++r) rows.push_back(TextRow(sc, r, inlineLinks));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::vector<std::string> planes;
    for (int r = 1; r <= sc.height; ++r) {
      std::string p;
      int last = sc.width;
      while (last > 0 && CellAttr(CellOf(sc, r, last)) == base) --last;
      for (int c = 1; c <= last; ++c) {
        uint8_t a = CellAttr(CellOf(sc, r, c));
        p += a == base ? std::string(" ") : legend[a];
      }
      planes.push_back(p);
    }
    while (!planes.empty() && planes.back().empty()) planes.pop_back();
    if (rows.empty() && planes.empty()) continue;
    out += "text\n";
    for (const std::string& r : rows) out += r + '\n';
    if (!planes.empty()) {
      out += "colours\n";
      for (const std::string& p : planes) out += p + '\n';
    }
    out += "end\n";
  }
  return out;
}
