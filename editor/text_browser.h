// The ASCII text browser: shows a text file on display rows 1 to 25, 80
// columns, a page at a time, and lets the author page and scroll through it.
// Files of any length are read in pieces of at most 4096 bytes, each cut
// after whole lines, and at most two pieces are held at a time.
//
// A line ends at LF or CR LF (neither is shown); a file without a final line
// end gets one. A piece that is well-formed UTF-8 and holds characters
// beyond ASCII is shown with the code page 437 glyph of each character ("?"
// where the code page has none), its lines measured in characters; anything
// else is shown byte for byte as code page 437.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/files.h"

inline constexpr int kBrowseBlockBytes = 4096;
inline constexpr int kBrowseRows = 25;
inline constexpr int kBrowseCols = 80;

enum BrowseResult : int {
  kBrowseGoOn = 0,  // a key was handled; the browser waits for the next
  kBrowseEnter = 13,
  kBrowseEsc = 27,
  kBrowseLongLine = -1,  // a line longer than 80 characters, or 4096 bytes without a line end
  kBrowseNoMemory = -2,  // never on this host: memory is not scarce
  kBrowseFileError = -3,  // the file cannot be opened, positioned or read
};

struct BrowseLine {
  uint32_t offset = 0;  // in the block's text
  uint32_t length = 0;  // bytes, line end not counted
};

struct BrowseBlock {
  int64_t start = -1;  // -1: the slot is empty
  int64_t end = 0;     // the file offset just after the block's last line end
  bool last = false;   // reaches the end of the file
  bool utf8 = false;
  std::string text;
  std::vector<BrowseLine> lines;
};

struct TextBrowser {
  Console* con = nullptr;
  Files* files = nullptr;
  std::string name;
  int attr = 7;
  int64_t size = 0;
  std::array<BrowseBlock, 2> slots;
  int current = 0;  // the slot of the current block
  size_t line = 0;  // the current line of the current block
  bool atEnd = false;
  bool atTop = false;
  int rowsShown = 0;  // 1..25, or 26 after a full page
  int error = 0;      // a negative result once something failed
  int blockReads = 0;  // how often the file was read, for tests and benchmarks
};

// Reads the first block and shows the first page. Returns kBrowseGoOn, or an
// error result.
int BrowserStart(TextBrowser& b, Console& con, Files& files, int attr, const std::string& name);
// Acts on one key code (or click code); returns kBrowseGoOn to go on, 13, 27
// or an error result.
int BrowserKey(TextBrowser& b, int code);
// Runs the browser until Enter, Esc or an error; the display keeps what it
// showed at that moment.
int Browse(Console& con, Files& files, int attr, const std::string& name);

// A line as the codes it is drawn with.
std::string BrowseLineText(const BrowseBlock& block, const BrowseLine& line);
// The bytes the browser holds: both slots, text and line tables.
size_t BrowserHeldBytes(const TextBrowser& b);
