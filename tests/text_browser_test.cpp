// The ASCII text browser: pages, scrolling, block boundaries, line ends,
// long lines, UTF-8 and the error results.
#include "editor/text_browser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/headless_frontend.h"

namespace {

namespace fs = std::filesystem;

// One text file in a directory of its own, written by Write and opened by Start, with the display
// read back row by row. A test can start the same browser b several times, so BrowserStart must
// leave nothing over from the file before.
struct TextBrowserTest : ::testing::Test {
  HeadlessFrontend fe;
  Console con;
  Files files;
  TextBrowser b;
  fs::path dir;
  std::string path;

  void SetUp() override {
    ConsoleInit(con, &fe);
    dir = fs::temp_directory_path() / ("text-browser-" + std::to_string(getpid()));
    fs::create_directories(dir);
    path = (dir / "text.txt").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  void Write(const std::string& bytes) {
    // Binary mode keeps line ends and control codes as given. The stream closes on return, so the
    // bytes are written out before Start reads them.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  // The lines joined with a line end after each.
  static std::string Join(const std::vector<std::string>& lines, const std::string& end = "\n") {
    std::string s;
    for (const std::string& l : lines) s += l + end;
    return s;
  }
  int Start() { return BrowserStart(b, con, files, 7, path); }
  std::string Row(int row) { return DisplayText(con, row, 1, 80); }
  // Needs at most 80 characters: for a longer s the unsigned 80 - s.size() wraps round to a huge
  // count and the string constructor throws.
  static std::string Padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }
  // Rows 1 to 25 show the lines from number first (1-based) on, blanks after the last.
  void ExpectPage(const std::vector<std::string>& lines, size_t first, const std::string& where) {
    for (int row = 1; row <= kBrowseRows; ++row) {
      size_t n = first + static_cast<size_t>(row) - 2;
      std::string want = n < lines.size() ? lines[n] : std::string();
      // A failed ASSERT leaves only this helper, not the test that called it; where tells which
      // step went wrong.
      ASSERT_EQ(Row(row), Padded(want)) << where << ", row " << row;
    }
  }
};

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

TEST_F(TextBrowserTest, ThirtyLinesWithEndPgUpUpAndDownAlikeForLfAndCrLf) {
  const std::vector<std::string> lines = Numbered(30);
  for (const char* end : {"\n", "\r\n"}) {
    Write(Join(lines, end));
    ASSERT_EQ(Start(), kBrowseGoOn);
    ExpectPage(lines, 1, "start");
    ASSERT_EQ(BrowserKey(b, kKeyEnd), kBrowseGoOn);
    ExpectPage(lines, 6, "End");
    ASSERT_EQ(BrowserKey(b, kKeyPgUp), kBrowseGoOn);
    ExpectPage(lines, 1, "PgUp");
    BrowserKey(b, kKeyEnd);
    ASSERT_EQ(BrowserKey(b, kKeyUp), kBrowseGoOn);
    ExpectPage(lines, 5, "End, Up");
    ASSERT_EQ(BrowserKey(b, kKeyDown), kBrowseGoOn);
    ExpectPage(lines, 6, "Down");
    BrowserKey(b, kKeyDown);  // at the end: nothing
    ExpectPage(lines, 6, "Down at the end");
    BrowserKey(b, kKeyHome);
    ExpectPage(lines, 1, "Home");
    BrowserKey(b, kKeyPgDn);
    ExpectPage(lines, 26, "PgDn");
    BrowserKey(b, kKeyPgDn);  // the last page: nothing
    ExpectPage(lines, 26, "PgDn on the last page");
  }
}

TEST_F(TextBrowserTest, UpOnTheFirstPageAndOtherKeysChangeNothing) {
  const std::vector<std::string> lines = Numbered(40);
  Write(Join(lines));
  ASSERT_EQ(Start(), kBrowseGoOn);
  for (int code : {int(kKeyUp), int(kKeyLeft), int(kKeyRight), int(kKeyF1), int(kClickLeft), int('x')}) {
    ASSERT_EQ(BrowserKey(b, code), kBrowseGoOn);
    ExpectPage(lines, 1, "key " + std::to_string(code));
  }
  BrowserKey(b, kKeyPgDn);
  BrowserKey(b, kKeyUp);
  ExpectPage(lines, 25, "PgDn, Up");
  EXPECT_EQ(BrowserKey(b, kKeyEnter), kBrowseEnter);
  EXPECT_EQ(BrowserKey(b, kKeyEsc), kBrowseEsc);
}

TEST_F(TextBrowserTest, ShortFilesEmptyFilesAndTheMissingLastLineEnd) {
  Write("");
  ASSERT_EQ(Start(), kBrowseGoOn);
  ExpectPage({}, 1, "empty file");
  BrowserKey(b, kKeyEnd);
  BrowserKey(b, kKeyUp);
  ExpectPage({}, 1, "empty file, End, Up");

  Write("first\r\nsecond\r\nno line end");
  ASSERT_EQ(Start(), kBrowseGoOn);
  ExpectPage({"first", "second", "no line end"}, 1, "no final line end");
  EXPECT_EQ(b.rowsShown, 3);
  BrowserKey(b, kKeyUp);  // back to the top: the page again
  ExpectPage({"first", "second", "no line end"}, 1, "Up");
}

TEST_F(TextBrowserTest, LinesOfEightyFitAndEightyOneDoNot) {
  Write(std::string(80, 'a') + "\n" + std::string(80, 'b'));
  ASSERT_EQ(Start(), kBrowseGoOn);
  EXPECT_EQ(Row(1), std::string(80, 'a'));
  EXPECT_EQ(Row(2), std::string(80, 'b'));
  EXPECT_EQ(Row(3), std::string(80, ' '));

  Write("short\n" + std::string(81, 'a') + "\n");
  EXPECT_EQ(Start(), kBrowseLongLine);
  // The same line at the very end without a line end.
  Write("short\n" + std::string(81, 'a'));
  EXPECT_EQ(Start(), kBrowseLongLine);
  // A stretch of 4096 bytes without a line end.
  Write(std::string(5000, 'x') + "\n");
  EXPECT_EQ(Start(), kBrowseLongLine);
}

TEST_F(TextBrowserTest, ALongLineFurtherOnStopsTheBrowserWhenPagingReachesIt) {
  std::vector<std::string> lines = Numbered(600);  // several blocks
  std::string text = Join(lines) + std::string(81, 'z') + "\n";
  Write(text);
  ASSERT_EQ(Start(), kBrowseGoOn);
  ExpectPage(lines, 1, "start");
  int result = kBrowseGoOn;
  for (int i = 0; i < 40 && result == kBrowseGoOn; ++i) result = BrowserKey(b, kKeyPgDn);
  EXPECT_EQ(result, kBrowseLongLine);
}

TEST_F(TextBrowserTest, ControlCodesAndTabsAreGlyphsAndALoneCrIsNoLineEnd) {
  Write("a\tb\x01\rc\n");
  ASSERT_EQ(Start(), kBrowseGoOn);
  // The explicit length 7 takes in the blank after c: the tab, code 1 and the CR take one cell
  // each, so c stands in column 6.
  EXPECT_EQ(DisplayText(con, 1, 1, 7), std::string("a\tb\x01\rc ", 7));
}

TEST_F(TextBrowserTest, Utf8TextIsShownWithCodePageGlyphsAndMeasuredInCharacters) {
  std::string top = "┌";
  for (int i = 0; i < 78; ++i) top += "─";
  top += "┐";  // 80 characters, 240 bytes
  Write(top + "\n│ café ░▒▓ α€ ☺ │\n└┘\n");
  ASSERT_EQ(Start(), kBrowseGoOn);
  EXPECT_EQ(CellAt(con, 1, 1, false), 218);
  EXPECT_EQ(CellAt(con, 1, 2, false), 196);
  EXPECT_EQ(CellAt(con, 1, 80, false), 191);
  // The euro sign has no glyph in the code page and becomes '?', the smiling face becomes code 1.
  // One column more than the text is read, to see that a blank follows.
  std::string want = "\xb3 caf\x82 \xb0\xb1\xb2 \xe0? \x01 \xb3";
  EXPECT_EQ(DisplayText(con, 2, 1, static_cast<int>(want.size()) + 1), want + " ");
  EXPECT_EQ(DisplayText(con, 3, 1, 3), "\xc0\xd9 ");

  // Not UTF-8: shown byte for byte.
  Write("caf\xe9 \xb0\xdb\n");
  // 0xE9 starts a three-byte sequence in UTF-8, but a space follows, so the text is not valid
  // UTF-8 and 0xE9 stays as it is instead of becoming 0x82.
  ASSERT_EQ(Start(), kBrowseGoOn);
  EXPECT_EQ(DisplayText(con, 1, 1, 8), "caf\xe9 \xb0\xdb ");
  // 81 box-drawing characters are one too many.
  Write(top + "─\n");
  EXPECT_EQ(Start(), kBrowseLongLine);
}

TEST_F(TextBrowserTest, PagingAndScrollingAcrossManyBlocksShowEveryLineInOrder) {
  // Lines of uneven lengths put the block cuts everywhere.
  std::vector<std::string> lines;
  for (int i = 1; i <= 2000; ++i)
    lines.push_back(std::to_string(i) + std::string(static_cast<size_t>(i * 37 % 70), '.'));
  for (const char* end : {"\n", "\r\n"}) {
    Write(Join(lines, end));
    ASSERT_EQ(Start(), kBrowseGoOn);
    size_t first = 1;
    while (first + 25 <= lines.size()) {
      ASSERT_EQ(BrowserKey(b, kKeyPgDn), kBrowseGoOn);
      first += 25;
      ExpectPage(lines, first, "PgDn");
    }
    // From the last page PgUp goes back 50 lines from the last line, then
    // a page at a time.
    first = lines.size();
    for (int i = 0; i < 30; ++i) {
      ASSERT_EQ(BrowserKey(b, kKeyPgUp), kBrowseGoOn);
      first = first > 50 ? first - 50 : 1;
      ExpectPage(lines, first, "PgUp");
      first += 25;
    }
    ASSERT_EQ(BrowserKey(b, kKeyEnd), kBrowseGoOn);
    first = lines.size() - 24;
    ExpectPage(lines, first, "End");
    // Line by line back over several block boundaries, then forward again.
    for (int i = 0; i < 300; ++i) {
      ASSERT_EQ(BrowserKey(b, kKeyUp), kBrowseGoOn);
      --first;
      // Up brings a new line into the top row, so that row alone is checked here; the whole page
      // follows after the loop.
      ASSERT_EQ(Row(1), Padded(lines[first - 1])) << "Up " << i;
    }
    ExpectPage(lines, first, "after the Ups");
    for (int i = 0; i < 300; ++i) ASSERT_EQ(BrowserKey(b, kKeyDown), kBrowseGoOn);
    ExpectPage(lines, first + 300, "after the Downs");
    ASSERT_EQ(BrowserKey(b, kKeyHome), kBrowseGoOn);
    ExpectPage(lines, 1, "Home");
    // The memory held is bounded by the block size, whatever the length of the file.
    EXPECT_LE(BrowserHeldBytes(b), 2u * (kBrowseBlockBytes + 2) * 4);
  }
}

TEST_F(TextBrowserTest, FileErrorsEndTheBrowser) {
  path = (dir / "missing.txt").string();
  EXPECT_EQ(Start(), kBrowseFileError);

  path = (dir / "text.txt").string();
  std::vector<std::string> lines = Numbered(2000);
  Write(Join(lines));
  ASSERT_EQ(Start(), kBrowseGoOn);
  // Set only after a good start, so that a later block read fails; the 0 for other operations lets
  // them through. The file has to be longer than what the browser holds, or paging would need no
  // read.
  files.fault = [](FileOp op) { return op == FileOp::kRead ? EIO : 0; };
  int result = kBrowseGoOn;
  for (int i = 0; i < 100 && result == kBrowseGoOn; ++i) result = BrowserKey(b, kKeyPgDn);
  EXPECT_EQ(result, kBrowseFileError);
}

TEST_F(TextBrowserTest, UsesTwentyFiveRowsWhateverTheDisplay) {
  SetTextRows(con, 50);
  for (int r = 26; r <= 50; ++r) PrintAt(con, "keep", r, 1, 0x1E);
  std::vector<std::string> lines = Numbered(100);
  Write(Join(lines));
  ASSERT_EQ(Start(), kBrowseGoOn);
  BrowserKey(b, kKeyPgDn);
  BrowserKey(b, kKeyDown);
  BrowserKey(b, kKeyUp);
  ExpectPage(lines, 26, "50 rows");
  for (int r = 26; r <= 50; ++r) EXPECT_EQ(DisplayText(con, r, 1, 5), "keep ") << r;
}

TEST_F(TextBrowserTest, BrowseRunsUntilEnterOrEsc) {
  Write(Join(Numbered(60)));
  fe.Key(kKeyPgDn);
  fe.Key(kKeyLeft);
  fe.Key(kKeyEnter);
  EXPECT_EQ(Browse(con, files, 0x1F, path), kBrowseEnter);
  EXPECT_EQ(DisplayText(con, 1, 1, 8), "line 26 ");
  EXPECT_EQ(CellAt(con, 1, 1, true), 0x1F);
  EXPECT_EQ(CellAt(con, 25, 80, true), 0x1F);
  fe.Key(kKeyEsc);
  EXPECT_EQ(Browse(con, files, 7, path), kBrowseEsc);
}

}  // namespace

namespace {

TEST_F(TextBrowserTest, GoingBackOverABlockBoundaryReusesTheBlockHeld) {
  Write(Join(Numbered(1000)));
  ASSERT_EQ(Start(), kBrowseGoOn);
  while (b.slots[static_cast<size_t>(b.current)].start == 0) ASSERT_EQ(BrowserKey(b, kKeyPgDn), kBrowseGoOn);
  // The loop has paged until the current block is no longer the one at offset 0. PgUp and PgDn
  // then cross the boundary both ways, and an unchanged read count shows that both blocks stayed
  // in memory.
  const int reads = b.blockReads;
  ASSERT_EQ(BrowserKey(b, kKeyPgUp), kBrowseGoOn);
  ASSERT_EQ(BrowserKey(b, kKeyPgDn), kBrowseGoOn);
  EXPECT_EQ(b.blockReads, reads);
}

}  // namespace

namespace {

// Lines of 80 box-drawing characters take 240 bytes: a block holds fewer
// lines than a page, so every page spans blocks.
TEST_F(TextBrowserTest, WideUtf8LinesSpanBlocksOnEveryPage) {
  // lines holds the bytes of the file, shown the cell codes expected for them: each ─ of three
  // bytes becomes the one code 0xC4.
  std::vector<std::string> lines, shown;
  for (int i = 1; i <= 100; ++i) {
    char number[4];
    std::snprintf(number, sizeof number, "%03d", i);
    std::string line = number;
    std::string codes = number;
    for (int c = 0; c < 77; ++c) {
      line += "─";
      codes += '\xc4';
    }
    lines.push_back(line);
    shown.push_back(codes);
  }
  Write(Join(lines));
  ASSERT_EQ(Start(), kBrowseGoOn);
  ExpectPage(shown, 1, "start");
  ASSERT_EQ(BrowserKey(b, kKeyEnd), kBrowseGoOn);
  ExpectPage(shown, 76, "End");
  ASSERT_EQ(BrowserKey(b, kKeyPgUp), kBrowseGoOn);
  ExpectPage(shown, 50, "PgUp");
  ASSERT_EQ(BrowserKey(b, kKeyUp), kBrowseGoOn);
  ExpectPage(shown, 49, "Up");
  ASSERT_EQ(BrowserKey(b, kKeyPgDn), kBrowseGoOn);
  ExpectPage(shown, 74, "PgDn");
}

}  // namespace
