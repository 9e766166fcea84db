/*
 * Turns help screens into file bytes and back. A file holds a header, a table of fixed-size
 * entries, then for each screen its packed image followed by its link block. ReadHelpTable has to
 * succeed first, because ReadHelpScreen finds a screen by adding up the lengths in that table. The
 * image it returns is still packed; UnpackImage draws such bytes into the console's cells, while
 * PackCells and BuildLinkBlock produce the bytes for writing.
 */
#include "help_format.h"

#include <algorithm>
#include <cstring>

ScreenEntry BlankScreenEntry() {
  ScreenEntry e;
  e.title.fill(' ');
  return e;
}

std::string TitleText(const ScreenEntry& entry) {
  return std::string(entry.title.data(), entry.title.size());
}

// Longer titles are cut at kTitleLength and shorter ones padded with blanks, so no part of the
// previous title remains.
void SetTitle(ScreenEntry& entry, const std::string& title) {
  entry.title.fill(' ');
  std::copy_n(title.begin(), std::min<size_t>(title.size(), kTitleLength), entry.title.begin());
}

// Numbers go out low byte first by shifting, whatever the byte order of the host: an imageLength
// of 300 is stored as 44, 1.
void EncodeScreenEntry(const ScreenEntry& e, uint8_t out[kScreenEntryBytes]) {
  out[0] = static_cast<uint8_t>(e.imageLength);
  out[1] = static_cast<uint8_t>(e.imageLength >> 8);
  for (int i = 0; i < 4; ++i) out[2 + i] = static_cast<uint8_t>(e.dataOffset >> (8 * i));
  out[6] = static_cast<uint8_t>(e.size);
  out[7] = static_cast<uint8_t>(e.size >> 8);
  out[8] = static_cast<uint8_t>(e.linkBytes);
  out[9] = static_cast<uint8_t>(e.linkBytes >> 8);
  std::memcpy(out + 10, e.title.data(), kTitleLength);
}

ScreenEntry DecodeScreenEntry(const uint8_t in[kScreenEntryBytes]) {
  ScreenEntry e;
  e.imageLength = static_cast<uint16_t>(in[0] | (in[1] << 8));
  e.dataOffset = 0;
  // The cast comes before the shift, since a byte of 128 or more moved up 24 bits would not fit a
  // signed int.
  for (int i = 0; i < 4; ++i) e.dataOffset |= static_cast<uint32_t>(in[2 + i]) << (8 * i);
  e.size = static_cast<uint16_t>(in[6] | (in[7] << 8));
  e.linkBytes = static_cast<uint16_t>(in[8] | (in[9] << 8));
  std::memcpy(e.title.data(), in + 10, kTitleLength);
  return e;
}

namespace {

// A coded run takes four bytes, so it saves space only from five cells on. A run of 300 becomes
// the run code, 44, 1 and the character.
void WriteRun(std::vector<uint8_t>& out, uint8_t ch, unsigned length) {
  if (length < 5) {
    out.insert(out.end(), length, ch);
  } else {
    out.push_back(kCodeRun);
    out.push_back(static_cast<uint8_t>(length & 255));
    out.push_back(static_cast<uint8_t>((length >> 8) & 255));
    out.push_back(ch);
  }
}

}  // namespace

// Treats the cells as one flat sequence, so a run may continue from one row into the next. Five
// cells of 'A' in attribute 7 give the attribute code, 7, the run code, 5, 0, 'A'.
std::vector<uint8_t> PackCells(const CellBuffer& cells) {
  std::vector<uint8_t> out;
  if (cells.empty()) return out;
  uint8_t attr = CellAttr(cells[0]);
  uint8_t ch = CellChar(cells[0]);
  unsigned length = 1;
  out.push_back(kCodeAttribute);
  out.push_back(attr);
  for (size_t i = 1; i < cells.size(); ++i) {
    uint8_t a = CellAttr(cells[i]);
    uint8_t c = CellChar(cells[i]);
    // A new attribute ends the run even if the character stays the same, because a run carries no
    // attribute of its own. The pending run must go out before the new attribute code.
    if (a != attr) {
      WriteRun(out, ch, length);
      out.push_back(kCodeAttribute);
      out.push_back(a);
      attr = a;
      ch = c;
      length = 1;
    } else if (c != ch) {
      WriteRun(out, ch, length);
      ch = c;
      length = 1;
    } else if (length == 65535) {
      // The count is 16 bits; a longer run goes out in pieces.
      WriteRun(out, ch, length);
      // The current cell opens the next piece: 70000 equal cells become runs of 65535 and 4465.
      length = 1;
    } else {
      ++length;
    }
  }
  // The loop writes a run only when a different one starts, so the last is still pending here.
  WriteRun(out, ch, length);
  return out;
}

std::vector<uint8_t> PackImage(const Console& con, int row1, int col1, int row2, int col2) {
  CellBuffer cells;
  SaveRect(con, row1, col1, row2, col2, cells);
  return PackCells(cells);
}

std::array<uint8_t, 256> IdentityTable() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  return t;
}

namespace {

// Draws cells left to right inside the rectangle, keeping position and attribute between codes.
struct UnpackPen {
  Console& con;
  int row1, col1, row2, col2;
  int row, col;
  uint8_t attr = 7;
  bool mono;

  void Draw(uint8_t ch) {
    // Wrapping waits for the next cell, so an image that exactly fills the rectangle never leaves
    // its last row. Surplus cells start that row again.
    if (col > col2) {
      col = col1;
      ++row;
      if (row > row2) row = row2;
    }
    uint8_t a = attr;
    // On a monochrome monitor a nonzero foreground keeps only its low four bits, so 0x1E becomes
    // 0x0E. A zero foreground becomes 112 with bit 7 kept, so 0x90 becomes 0xF0.
    if (mono) a = (a & 0x0F) != 0 ? static_cast<uint8_t>(a & 0x0F) : static_cast<uint8_t>(112 | (a & 0x80));
    // Written directly: to PutCell attribute 255 means "keep", but in an
    // image it is an attribute like any other.
    if (row >= 1 && row <= con.rows && col >= 1 && col <= con.cols)
      con.cells[static_cast<size_t>(row - 1) * con.cols + (col - 1)] = MakeCell(ch, a);
    // The column advances even when the cell lies off the display, so a clipped image keeps its
    // layout.
    ++col;
  }

  // Shortening a run keeps its remainder by the width, so the pen ends in the same column. With 80
  // columns, 1000 cells on the last row become 80 + 40 = 120.
  void DrawRun(uint8_t ch, long n) {
    long width = col2 - col1 + 1;
    while (n > 0) {
      // On the last row, surplus cells only cycle over it: whole cycles of
      // the same cell change nothing, so a huge run costs at most two rows.
      if (row == row2 && n > 2 * width) n = width + n % width;
      Draw(ch);
      --n;
    }
  }
};

}  // namespace

// The table, when given, replaces attributes read from the image; the starting attribute 7 does
// not pass through it.
void UnpackImage(Console& con, int row1, int col1, int row2, int col2, const uint8_t* bytes,
                 size_t length, bool /*waitRetrace: no retrace on a terminal*/,
                 const uint8_t* table) {
  if (bytes == nullptr || row2 < row1 || col2 < col1) return;
  UnpackPen pen{con, row1, col1, row2, col2, row1, col1, 7, IsMonochromeMonitor(MonitorType(con))};
  size_t i = 0;
  while (i < length) {
    uint8_t code = bytes[i];
    if (code == kCodeAttribute) {
      // A code cut off by the end of the data stops the drawing; cells already drawn stay.
      if (i + 1 >= length) break;
      uint8_t a = bytes[i + 1];
      pen.attr = table ? table[a] : a;
      i += 2;
    } else if (code == kCodeRun) {
      if (i + 3 >= length) break;
      long n = bytes[i + 1] | (bytes[i + 2] << 8);
      // A stored count of zero means 65536, one more than 16 bits can hold. WriteRun does not
      // produce it, since PackCells splits runs at 65535.
      if (n == 0) n = 65536;
      pen.DrawRun(bytes[i + 3], n);
      i += 4;
    } else {
      pen.Draw(code);
      ++i;
    }
  }
}

// One count byte is followed by four bytes per link, so two links take nine. Without links there
// is no block at all, not a zero count.
std::vector<uint8_t> BuildLinkBlock(const std::vector<LinkEntry>& links) {
  std::vector<uint8_t> out;
  if (links.empty()) return out;
  out.push_back(static_cast<uint8_t>(links.size()));
  for (const LinkEntry& l : links) {
    out.push_back(static_cast<uint8_t>(l.row));
    out.push_back(static_cast<uint8_t>(l.startCol));
    out.push_back(static_cast<uint8_t>(l.endCol));
    out.push_back(static_cast<uint8_t>(l.target));
  }
  return out;
}

// Lenient reading: the count is cut to the whole links present and to maxLinks. A count of 5 in a
// 10-byte block yields (10 - 1) / 4 = 2 links.
std::vector<LinkEntry> ParseLinkBlock(const uint8_t* bytes, size_t length, int maxLinks) {
  std::vector<LinkEntry> links;
  if (bytes == nullptr || length == 0) return links;
  size_t n = bytes[0];
  n = std::min(n, (length - 1) / 4);
  n = std::min(n, static_cast<size_t>(std::max(0, maxLinks)));
  for (size_t k = 0; k < n; ++k) {
    const uint8_t* p = bytes + 1 + 4 * k;
    links.push_back(LinkEntry{p[0], p[1], p[2], p[3]});
  }
  return links;
}

// The strict counterpart of ParseLinkBlock: the length must match the count exactly, and rows and
// columns, counted from 1, must lie within the screen.
bool LinkBlockParses(const uint8_t* bytes, size_t length, int height, int width) {
  if (bytes == nullptr || length == 0 || bytes[0] == 0 || length != 1 + 4 * size_t{bytes[0]})
    return false;
  for (size_t k = 0; k < bytes[0]; ++k) {
    const uint8_t* p = bytes + 1 + 4 * k;
    if (p[0] < 1 || p[0] > height || p[1] < 1 || p[1] > width || p[2] < 1 || p[2] > width)
      return false;
  }
  return true;
}

HelpCheck ReadHelpTable(Files& files, int handle, bool requireSignature, HelpTable& table) {
  table = HelpTable{};
  table.fileLength = FileLength(files, handle);
  if (FileError(files)) return HelpCheck::kOpenFailed;
  if (table.fileLength == 0) return HelpCheck::kEmpty;
  uint8_t header[kHeaderBytes] = {};
  SeekFile(files, handle, 0);
  // A failed seek skips the read, which would otherwise overwrite the error number tested next.
  long got = FileError(files) ? 0 : ReadFile(files, handle, header, kHeaderBytes);
  // A read that failed is no verdict on the file's bytes.
  if (FileError(files) && FileErrorNumber(files) != 62) return HelpCheck::kOpenFailed;
  if (requireSignature && (got < 3 || std::memcmp(header, "VQM", 3) != 0))
    return HelpCheck::kBadSignature;
  // The screen count is the fourth byte, so a shorter read cannot supply it.
  if (got < 4) return HelpCheck::kTableShort;
  table.count = header[3];
  if (table.count == 0) return HelpCheck::kNoScreens;
  // Comparing lengths first avoids reading a table that the file cannot contain.
  if (table.fileLength < kHeaderBytes + int64_t{kScreenEntryBytes} * table.count)
    return HelpCheck::kTableShort;
  std::vector<uint8_t> raw(static_cast<size_t>(kScreenEntryBytes) * table.count);
  SeekFile(files, handle, kHeaderBytes);
  if (FileError(files)) return HelpCheck::kOpenFailed;
  if (ReadFile(files, handle, raw.data(), static_cast<long>(raw.size())) !=
      static_cast<long>(raw.size()))
    return FileErrorNumber(files) == 62 ? HelpCheck::kTableShort : HelpCheck::kOpenFailed;
  table.screens.reserve(static_cast<size_t>(table.count));
  for (int i = 0; i < table.count; ++i)
    table.screens.push_back(DecodeScreenEntry(raw.data() + static_cast<size_t>(kScreenEntryBytes) * i));
  files.errorNumber = 0;
  return HelpCheck::kOk;
}

// Screens count from 1. The offset is the sum of the table and all earlier images and link blocks;
// the entry's own dataOffset is not consulted. For screen 1 it is just the end of the table.
int64_t ScreenDataOffset(const HelpTable& table, int s) {
  int64_t offset = kHeaderBytes + int64_t{kScreenEntryBytes} * table.count;
  for (int i = 1; i < s && i <= static_cast<int>(table.screens.size()); ++i)
    offset += table.screens[static_cast<size_t>(i - 1)].imageLength +
              table.screens[static_cast<size_t>(i - 1)].linkBytes;
  return offset;
}

HelpCheck ReadHelpScreen(Files& files, int handle, const HelpTable& table, int s, int maxLinks,
                         HelpScreen& screen) {
  screen = HelpScreen{};
  if (s < 1 || s > table.count || s > static_cast<int>(table.screens.size()))
    return HelpCheck::kNoSuchScreen;
  const ScreenEntry& e = table.screens[static_cast<size_t>(s - 1)];
  screen.height = e.Height();
  screen.width = e.Width();
  if (screen.height == 0 || screen.width == 0) return HelpCheck::kBadSize;
  int64_t offset = ScreenDataOffset(table, s);
  // Both parts must fit in the file length noted by ReadHelpTable before any buffer is sized.
  if (offset + e.imageLength + e.linkBytes > table.fileLength) return HelpCheck::kDataShort;
  screen.image.resize(e.imageLength);
  SeekFile(files, handle, offset);
  // A failed read also counts as short data, but the error number stays set to tell the two apart.
  if (e.imageLength > 0 &&
      ReadFile(files, handle, screen.image.data(), e.imageLength) != e.imageLength)
    return HelpCheck::kDataShort;
  // There is no second seek: the link block directly follows the image, where the previous read,
  // or the seek for an empty image, left the position.
  if (e.linkBytes > 0) {
    std::vector<uint8_t> block(e.linkBytes);
    if (ReadFile(files, handle, block.data(), e.linkBytes) != e.linkBytes)
      return HelpCheck::kDataShort;
    screen.links = ParseLinkBlock(block.data(), block.size(), maxLinks);
  }
  files.errorNumber = 0;
  return HelpCheck::kOk;
}
