// The help file format: screen records, link records, packed images and link
// blocks, and a checked reader that never trusts the bytes it reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console.h"
#include "files.h"

constexpr int kMaxScreens = 255;
constexpr int kMaxLinks = 255;
constexpr int kScreenEntryBytes = 30;
constexpr int kTitleLength = 20;
constexpr int kHeaderBytes = 6;
constexpr uint8_t kLinkOpenMarker = 17;
constexpr uint8_t kLinkCloseMarker = 16;
constexpr uint8_t kCodeAttribute = 255;
constexpr uint8_t kCodeRun = 254;
// The largest screen the editor makes, and so the largest help file: 255
// such screens, every cell a change of attribute (3 bytes), full link blocks.
constexpr int kMaxScreenRows = 50;
constexpr int kMaxScreenCols = 80;
constexpr int kMaxImageBytes = 3 * kMaxScreenRows * kMaxScreenCols;
constexpr int kMaxLinkBlockBytes = 1 + 4 * kMaxLinks;
constexpr int64_t kLargestHelpFile =
    kHeaderBytes + int64_t{kScreenEntryBytes} * kMaxScreens +
    int64_t{kMaxScreens} * (kMaxImageBytes + kMaxLinkBlockBytes);

struct ScreenEntry {
  uint16_t imageLength = 0;
  uint32_t dataOffset = 0;
  uint16_t size = 0;  // height << 8 | width
  uint16_t linkBytes = 0;
  std::array<char, kTitleLength> title{};  // padded with blanks

  int Height() const { return size >> 8; }
  int Width() const { return size & 255; }
  bool operator==(const ScreenEntry&) const = default;
};

struct LinkEntry {
  int16_t row = 0;
  int16_t startCol = 0;
  int16_t endCol = 0;
  int16_t target = 0;
};

inline uint16_t SizeWord(int height, int width) {
  return static_cast<uint16_t>(((height & 255) << 8) | (width & 255));
}

// A record with every number 0 and a title of 20 blanks.
ScreenEntry BlankScreenEntry();
std::string TitleText(const ScreenEntry& entry);  // the 20 title characters
void SetTitle(ScreenEntry& entry, const std::string& title);  // cut or padded to 20

void EncodeScreenEntry(const ScreenEntry& entry, uint8_t out[kScreenEntryBytes]);
ScreenEntry DecodeScreenEntry(const uint8_t in[kScreenEntryBytes]);

// Packs the display cells of a rectangle (1-based, inclusive).
std::vector<uint8_t> PackImage(const Console& con, int row1, int col1, int row2, int col2);
// Packs a cell buffer of the given width (row by row), as PackImage would the
// same cells on the display.
std::vector<uint8_t> PackCells(const CellBuffer& cells);

// The identity attribute translation table.
std::array<uint8_t, 256> IdentityTable();
// Draws a packed image into a display rectangle; never writes outside it nor
// outside the display. table may be null for the identity.
void UnpackImage(Console& con, int row1, int col1, int row2, int col2, const uint8_t* bytes,
                 size_t length, bool waitRetrace, const uint8_t* table);

// The link block of a link table already in order: n, then row, startCol,
// endCol, target per link. Empty for no links. Values are taken modulo 256.
std::vector<uint8_t> BuildLinkBlock(const std::vector<LinkEntry>& links);
// Reads at most maxLinks links of a link block; never reads past length.
std::vector<LinkEntry> ParseLinkBlock(const uint8_t* bytes, size_t length, int maxLinks);
// True when a link block holds a count and exactly that many links, each on
// a row of an image of the given size and between columns inside it.
bool LinkBlockParses(const uint8_t* bytes, size_t length, int height, int width);

// What a reader found wrong with a help file.
enum class HelpCheck {
  kOk,
  kOpenFailed,    // the file error number says why
  kEmpty,         // length 0
  kBadSignature,  // not "VQM"
  kNoScreens,     // N is 0
  kTableShort,    // the file ends inside the screen table
  kNoSuchScreen,  // screen number outside 1..N
  kDataShort,     // the file ends inside the screen's data
  kBadSize,       // height or width 0
};

struct HelpTable {
  int count = 0;
  std::vector<ScreenEntry> screens;  // screens[0] is screen 1
  int64_t fileLength = 0;
};

struct HelpScreen {
  int height = 0;
  int width = 0;
  std::vector<uint8_t> image;
  std::vector<LinkEntry> links;
};

// Reads the header and screen table from an open file.
HelpCheck ReadHelpTable(Files& files, int handle, bool requireSignature, HelpTable& table);
// File offset of screen s's data by the sum rule (s in 1..N).
int64_t ScreenDataOffset(const HelpTable& table, int s);
// Reads screen s's packed image and at most maxLinks of its links.
HelpCheck ReadHelpScreen(Files& files, int handle, const HelpTable& table, int s, int maxLinks,
                         HelpScreen& screen);
