// Real ANSI art that no one here wrote: the examples Debian ships with the
// ansilove package (installed by scripts/install-deps). The cells checked
// were found by reading the files' bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/screen_import.h"

namespace {

const std::string kExamples = "/usr/share/doc/ansilove/examples/";

struct KnownCell {
  int row, col;
  uint8_t ch, attr;
};

struct Art {
  const char* file;
  std::vector<KnownCell> cells;
};

// Art taller than 25 rows scrolls: its last lines end up at the bottom.
const Art kArt[] = {
    {"burps/bs-ansilove.ans",
     {{1, 60, 0xDC, 0x07}, {1, 61, 0xDC, 0x0F}, {1, 62, 0xDC, 0x05}, {2, 17, 0xB0, 0x08},
      {2, 20, 0xB1, 0x08}}},
    // Taller than the display, by lines that wrap at column 80: it scrolls.
    // Its last line holds two 254s, which arrive as blanks.
    {"cleaner/cl!-al02.ans",
     {{24, 35, ' ', 0x00}, {24, 36, ' ', 0x00}, {24, 38, 'A', 0x00}, {24, 44, 'i', 0x00},
      {24, 46, ' ', 0x00}, {23, 3, 'f', 0x07}, {23, 52, 'h', 0x07}, {23, 56, ':', 0x08}}},
    {"cleaner/cl!-al05.ans", {{24, 34, 0x16, 0x08}, {24, 37, ' ', 0x07}, {24, 38, 0x16, 0x03}}},
    {"burps/bs-alove.ans",
     {{24, 3, 0xB0, 0x00}, {24, 4, 0xB0, 0x00}, {20, 3, 0xB0, 0x00}, {20, 5, 0xB2, 0x00},
      {16, 49, 0xDF, 0x04}, {16, 70, 0xDF, 0x04}, {16, 71, 0xDF, 0x04}}},
    {"nail/n-silove.ans",
     {{24, 29, 0xDE, 0x0C}, {24, 30, 0xDC, 0x0C}, {24, 31, 0xDF, 0x0C}, {23, 29, 0xDE, 0x0C},
      {23, 30, ' ', 0x07}, {23, 31, 0xDE, 0x0C}}},
};

// The first bytes of the metadata record behind the SUB; empty when none.
std::string RecordStart(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t sub = bytes.find('\x1a');
  size_t at = sub == std::string::npos ? sub : bytes.find("SAUCE00", sub);
  return at == std::string::npos ? std::string() : bytes.substr(at, 14);
}

TEST(AnsiArt, ExamplesPlayWithoutPackedImageCodesOrTheirRecord) {
  for (const Art& art : kArt) {
    const std::string path = kExamples + art.file;
    Files files;
    ASSERT_TRUE(FileExists(files, path)) << path << " is missing: run scripts/install-deps";
    CellBuffer cells(25 * 80, MakeCell(' ', 7));
    ASSERT_TRUE(PlayAnsiFile(files, path, 25, cells)) << art.file;
    std::string text;
    for (uint16_t cell : cells) {
      ASSERT_LT(CellChar(cell), 254) << art.file;
      text += static_cast<char>(CellChar(cell));
    }
    // The record after SUB starts with "SAUCE00" and the piece's title (one
    // piece even draws the word SAUCE00 itself, so the title is what tells).
    std::string record = RecordStart(path);
    // One piece ends with SUB alone.
    EXPECT_EQ(record.empty(), std::string(art.file) == "cleaner/cl!-al02.ans");
    if (!record.empty()) {
      EXPECT_EQ(text.find(record), std::string::npos) << art.file;
    }
    for (const KnownCell& k : art.cells) {
      uint16_t cell = cells[static_cast<size_t>((k.row - 1) * 80 + k.col - 1)];
      EXPECT_EQ(CellChar(cell), k.ch) << art.file << " row " << k.row << " col " << k.col;
      EXPECT_EQ(CellAttr(cell), k.attr) << art.file << " row " << k.row << " col " << k.col;
    }
  }
}

}  // namespace
