#include "help_html.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/cp437.h"
#include "help_compile.h"

namespace {

constexpr int kDisplayCols = 80;
constexpr int kCellWidthPx = 10;
constexpr int kCellHeightPx = 20;

// The PC palette, in attribute order.
constexpr const char* kPalette[16] = {"#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
                                      "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
                                      "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

void AppendEscaped(std::string& out, char32_t c) {
  switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&#39;"; break;
    default: AppendUtf8(out, c); break;
  }
}

// A title as text: its code page 437 bytes as glyphs, trailing blanks cut.
std::string TitleText(const DocScreen& screen) {
  size_t end = screen.title.size();
  while (end > 0 && (screen.title[end - 1] == ' ' || screen.title[end - 1] == '\0')) --end;
  std::string out;
  for (size_t i = 0; i < end; ++i) {
    uint8_t code = static_cast<uint8_t>(screen.title[i]);
    AppendEscaped(out, code == 0 ? U' ' : Cp437ToUnicode(code));
  }
  return out;
}

std::string ScreenName(const HelpDocument& doc, int s) {
  std::string title = TitleText(doc.screens[static_cast<size_t>(s - 1)]);
  return "Screen " + std::to_string(s) + (title.empty() ? "" : ": " + title);
}

std::string StyleSheet(int rows) {
  std::string css =
      "body{margin:0;background:#000;color:#aaa;font-family:sans-serif}"
      ".scr{width:" + std::to_string(kDisplayCols * kCellWidthPx) + "px;height:" +
      std::to_string(rows * kCellHeightPx) +
      "px;font:16.61px/20px 'DejaVu Sans Mono','Liberation Mono',monospace}"
      ".scr div{height:" + std::to_string(kCellHeightPx) + "px;overflow:hidden}"
      ".scr span,.scr a{display:inline-block;height:" + std::to_string(kCellHeightPx) +
      "px;overflow:hidden;vertical-align:top;text-decoration:none;white-space:pre}"
      ".scr a:focus{outline:2px solid #fff;outline-offset:-2px}"
      ".k{animation:blink 1s steps(1) infinite}@keyframes blink{50%{color:transparent}}"
      "nav{padding:8px;font-size:14px}nav a{color:#5ff}";
  for (int i = 0; i < 16; ++i) css += ".f" + std::to_string(i) + "{color:" + kPalette[i] + "}";
  for (int i = 0; i < 8; ++i) css += ".b" + std::to_string(i) + "{background:" + kPalette[i] + "}";
  return css;
}

// The link that Enter would follow on each image cell (the last in the
// table that covers it, as in the viewer), -1 for none. Links that do not
// lie wholly inside the image, or lead to no screen, are left out.
std::vector<int> CellLinks(const DocScreen& screen, int count) {
  std::vector<int> at(static_cast<size_t>(screen.height * screen.width), -1);
  for (size_t i = 0; i < screen.links.size(); ++i) {
    const LinkEntry& l = screen.links[i];
    if (l.row < 1 || l.row > screen.height || l.startCol < 1 || l.startCol > l.endCol ||
        l.endCol > screen.width || l.target < 1 || l.target > count)
      continue;
    for (int c = l.startCol; c <= l.endCol; ++c)
      at[static_cast<size_t>((l.row - 1) * screen.width + (c - 1))] = static_cast<int>(i);
  }
  return at;
}

}  // namespace

int HtmlDisplayRows(const DocScreen& screen) {
  if (screen.height <= 25) return 25;
  return screen.height <= 43 ? 43 : 50;
}

std::string HtmlScreenFile(int s) { return "screen-" + std::to_string(s) + ".html"; }

std::string HtmlScreenPage(const HelpDocument& doc, int s) {
  const DocScreen& screen = doc.screens[static_cast<size_t>(s - 1)];
  const int count = static_cast<int>(doc.screens.size());
  const int rows = HtmlDisplayRows(screen);
  // Placed as the viewer centres it.
  const int top = (rows - screen.height) / 2 + 1;
  const int left = (kDisplayCols - screen.width) / 2 + 1;
  const std::vector<int> links = CellLinks(screen, count);

  std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
                    ScreenName(doc, s) + "</title><style>" + StyleSheet(rows) +
                    "</style></head><body>\n<div class=\"scr\">\n";
  for (int r = 1; r <= rows; ++r) {
    out += "<div>";
    const int ir = r - top + 1;
    // Runs of cells that share colours and link; cells off the image are
    // the black display behind it.
    int c = 1;
    while (c <= kDisplayCols) {
      auto cellAt = [&](int col, uint16_t& cell, int& link) {
        int ic = col - left + 1;
        if (ir < 1 || ir > screen.height || ic < 1 || ic > screen.width) {
          cell = MakeCell(' ', 7);
          link = -2;
          return;
        }
        size_t i = static_cast<size_t>((ir - 1) * screen.width + (ic - 1));
        cell = screen.cells[i];
        link = links[i];
      };
      uint16_t cell;
      int link;
      cellAt(c, cell, link);
      int end = c + 1;
      for (; end <= kDisplayCols; ++end) {
        uint16_t next;
        int nextLink;
        cellAt(end, next, nextLink);
        if (CellAttr(next) != CellAttr(cell) || nextLink != link) break;
      }
      const uint8_t attr = CellAttr(cell);
      std::string classes = "f" + std::to_string(attr & 15) + " b" + std::to_string((attr >> 4) & 7);
      if (attr & 128) classes += " k";
      const std::string width = " style=\"width:" + std::to_string((end - c) * kCellWidthPx) + "px\"";
      if (link >= 0)
        out += "<a href=\"" + HtmlScreenFile(screen.links[static_cast<size_t>(link)].target) +
               "\" class=\"" + classes + "\"" + width + ">";
      else
        out += "<span class=\"" + classes + "\"" + width + ">";
      for (int col = c; col < end; ++col) {
        uint16_t each;
        int ignored;
        cellAt(col, each, ignored);
        uint8_t code = CellChar(each);
        AppendEscaped(out, code == 0 ? U' ' : Cp437ToUnicode(code));
      }
      out += link >= 0 ? "</a>" : "</span>";
      c = end;
    }
    out += "</div>\n";
  }
  out += "</div>\n<nav><a href=\"index.html\">Index</a> &middot; " + ScreenName(doc, s) +
         "</nav>\n</body></html>\n";
  return out;
}

std::string HtmlIndexPage(const HelpDocument& doc, const std::string& fileName) {
  std::string name;
  for (unsigned char ch : fileName) AppendEscaped(name, ch < 128 ? ch : U'?');
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + name +
                    "</title><style>body{margin:16px;background:#000;color:#aaa;font-family:sans-serif}"
                    "a{color:#5ff}</style></head><body>\n<h1>" +
                    name + "</h1>\n<ol>\n";
  for (int s = 1; s <= static_cast<int>(doc.screens.size()); ++s) {
    std::string title = TitleText(doc.screens[static_cast<size_t>(s - 1)]);
    out += "<li><a href=\"" + HtmlScreenFile(s) + "\">" + (title.empty() ? "(untitled)" : title) + "</a></li>\n";
  }
  out += "</ol>\n</body></html>\n";
  return out;
}

bool WriteHelpHtml(const HelpDocument& doc, const std::string& fileName, const std::string& dir,
                   std::string& error) {
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    error = dir + ": " + std::strerror(errno);
    return false;
  }
  Files files;
  auto write = [&](const std::string& name, const std::string& page) {
    std::string path = dir + "/" + name;
    if (WriteWholeFile(files, path, std::vector<uint8_t>(page.begin(), page.end()))) return true;
    error = path + ": " + ErrorMessage(FileErrorNumber(files));
    return false;
  };
  for (int s = 1; s <= static_cast<int>(doc.screens.size()); ++s)
    if (!write(HtmlScreenFile(s), HtmlScreenPage(doc, s))) return false;
  return write("index.html", HtmlIndexPage(doc, fileName));
}
