/*
 * Builds small help documents in memory, renders them to HTML and compares the resulting text with
 * exact fragments. Screen() supplies the cell images, and Hrefs() reduces a page to its link
 * targets in page order. The tests cover escaping, colour spans, centring on the display and the
 * choice of links. Screen numbers passed to the renderer count from 1, while the document's vector
 * counts from 0.
 */
#include "tools/help_html.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Blank cells come first, then the text runs on from the top-left cell across row ends. Text or
// title that does not fit is cut, and a short title is padded with spaces.
DocScreen Screen(int height, int width, const std::string& text, uint8_t attr, const std::string& title) {
  DocScreen s;
  s.height = height;
  s.width = width;
  s.cells.assign(static_cast<size_t>(height * width), MakeCell(' ', attr));
  for (size_t i = 0; i < text.size() && i < s.cells.size(); ++i)
    s.cells[i] = MakeCell(static_cast<uint8_t>(text[i]), attr);
  s.title.fill(' ');
  for (size_t i = 0; i < title.size() && i < s.title.size(); ++i) s.title[i] = title[i];
  return s;
}

std::vector<std::string> Hrefs(const std::string& page) {
  std::vector<std::string> out;
  // Matches only anchors whose first attribute is href; the group stops at the closing quote.
  static const std::regex anchor("<a href=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), anchor); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

TEST(HelpHtml, EveryCharacterIsEscapedTitlesAndCellsAlike) {
  HelpDocument doc;
  doc.screens.push_back(Screen(1, 20, "<b>&\"x'</b>", 0x1E, "<script>&"));
  std::string page = HtmlScreenPage(doc, 1);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;&amp;&quot;x&#39;&lt;/b&gt;"), std::string::npos);
  // The title's space padding must not reach the page.
  EXPECT_NE(page.find("<title>Screen 1: &lt;script&gt;&amp;</title>"), std::string::npos);
  std::string index = HtmlIndexPage(doc, "a<b>.hlp");
  EXPECT_EQ(index.find("<b>"), std::string::npos);
  EXPECT_EQ(index.find("<script"), std::string::npos);
}

TEST(HelpHtml, CellsCarryTheirColoursGlyphsAndBlink) {
  HelpDocument doc;
  // 0x4E splits into background 4 and foreground 14, hence "f14 b4"; three cells of 10px share one
  // 30px span.
  DocScreen s = Screen(25, 80, "\x01\xB3\xDB", 0x4E, "");
  s.cells[3] = MakeCell('k', 0x9F);  // bright white on blue, blinking
  doc.screens.push_back(s);
  std::string page = HtmlScreenPage(doc, 1);
  EXPECT_NE(page.find("<span class=\"f14 b4\" style=\"width:30px\">\u263A\u2502\u2588</span>"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"f15 b1 k\" style=\"width:10px\">k</span>"), std::string::npos);
  EXPECT_NE(page.find("@keyframes blink"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

TEST(HelpHtml, APartialScreenSitsWhereTheViewerCentresIt) {
  // 20 by 40 on 80 by 25: rows 3 to 22, columns 21 to 60.
  HelpDocument doc;
  doc.screens.push_back(Screen(20, 40, "", 0x70, ""));
  std::string page = HtmlScreenPage(doc, 1);
  std::vector<std::string> rows;
  static const std::regex row("<div>(.*?)</div>\n");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator(); ++it)
    rows.push_back((*it)[1]);
  // Must stop the test on a mismatch, since the loop below indexes 25 rows.
  ASSERT_EQ(rows.size(), 25u);
  const std::string black80 = "<span class=\"f7 b0\" style=\"width:800px\">" + std::string(80, ' ') + "</span>";
  const std::string inside = "<span class=\"f7 b0\" style=\"width:200px\">" + std::string(20, ' ') +
                             "</span><span class=\"f0 b7\" style=\"width:400px\">" + std::string(40, ' ') +
                             "</span><span class=\"f7 b0\" style=\"width:200px\">" + std::string(20, ' ') + "</span>";
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(rows[static_cast<size_t>(r - 1)], r >= 3 && r <= 22 ? inside : black80) << r;
  DocScreen tall = Screen(43, 80, "", 7, "");
  // A screen taller than 25 rows keeps its own height.
  EXPECT_EQ(HtmlDisplayRows(tall), 43);
}

TEST(HelpHtml, LinksAreAnchorsInReadingOrderAndBadOnesAreLeftOut) {
  HelpDocument doc;
  DocScreen s = Screen(4, 30, "", 7, "links");
  // Table order differs from reading order; the last covers an earlier one's
  // cells as Enter would take it; two lead nowhere or off the image.
  s.links = {{3, 2, 5, 2}, {1, 10, 14, 3}, {1, 2, 4, 1}, {1, 12, 13, 2}, {2, 2, 3, 9}, {2, 28, 31, 1}};
  doc.screens = {s, Screen(2, 2, "", 7, ""), Screen(2, 2, "", 7, "")};
  std::vector<std::string> hrefs = Hrefs(HtmlScreenPage(doc, 1));
  // In row 1, columns 10 to 14 split around the later link at 12 to 13, giving targets 3, 2, 3.
  // Target 9 exceeds the three screens, and column 31 exceeds the width of 30. The closing
  // index.html is the page's own link back.
  std::vector<std::string> want = {"screen-1.html", "screen-3.html", "screen-2.html", "screen-3.html",
                                   "screen-2.html", "index.html"};
  EXPECT_EQ(hrefs, want);
  std::vector<std::string> index = Hrefs(HtmlIndexPage(doc, "x.hlp"));
  // The parentheses keep the macro from splitting its arguments at the commas inside the braces.
  EXPECT_EQ(index, (std::vector<std::string>{"screen-1.html", "screen-2.html", "screen-3.html"}));
}

}  // namespace
