// The format checker. It walks the bytes itself, code by code, so that every
// fault can be given with the offset where it lies.
#include "help_check.h"

#include <cstring>

#include "common/help_format.h"

namespace {

// Checks one screen and adds its faults to the list shared by the whole file. Image has to run
// before Links, because it fills chars and cells, which Links needs to look for the link markers.
struct ScreenChecker {
  const uint8_t* bytes;
  int screen;
  int count;  // N
  int height, width;
  std::vector<Problem>& out;
  std::vector<uint8_t> chars;  // the first height x width cells drawn
  int64_t cells = 0;

  void Report(Fault f, int64_t offset, const std::string& message) {
    out.push_back({f, screen, offset, message});
  }

  // cells counts everything the image draws, chars stops at the size of the screen. A run of 65536
  // on 25 x 80 stores at most 2000 characters, but still shows up as a wrong cell count.
  void Draw(uint8_t c, int64_t n) {
    for (int64_t k = 0; k < n && cells + k < int64_t{height} * width; ++k) chars.push_back(c);
    cells += n;
  }

  void Image(int64_t start, int64_t length);
  void Links(int64_t start, int64_t length);
};

void ScreenChecker::Image(int64_t start, int64_t length) {
  const uint8_t* p = bytes + start;
  if (length < 2 || p[0] != kCodeAttribute)
    Report(Fault::kNoStartAttribute, start, "the image does not start with 255 and an attribute");
  int attr = -1;
  bool cellsSinceAttr = true;
  // The run being written: its character, cells so far, whether a 254 code
  // is part of it, and whether it has been reported already.
  int runChar = -1;
  int64_t runCells = 0, runStart = 0;
  bool runHasCode = false, runReported = false;
  int64_t i = 0;
  while (i < length) {
    int64_t at = start + i;
    uint8_t code = p[i];
    if (code == kCodeAttribute) {
      if (i + 2 > length) {
        Report(Fault::kTruncatedCode, at, "attribute code cut off by the end of the image");
        break;
      }
      uint8_t a = p[i + 1];
      if (!cellsSinceAttr || a == attr)
        Report(Fault::kRedundantAttribute, at,
               a == attr ? "255 code sets the attribute already in force"
                         : "255 code followed by no cell");
      attr = a;
      cellsSinceAttr = false;
      // A new attribute ends the run: the same character on both sides of a 255 code belongs to
      // two runs and is no fault.
      runChar = -1;
      i += 2;
      continue;
    }
    int64_t n = 1;
    uint8_t c = code;
    bool isCode = code == kCodeRun;
    if (isCode) {
      // A run code takes 4 bytes: 254, two for the count, then the character. The walk stops at a
      // cut-off code, so the cell count below may fail as well.
      if (i + 4 > length) {
        Report(Fault::kTruncatedCode, at, "run code cut off by the end of the image");
        break;
      }
      // Low byte first: 44, 1 is a run of 300. A count of 0 means 65536.
      n = p[i + 1] | (p[i + 2] << 8);
      if (n == 0) n = 65536;
      c = p[i + 3];
      if (n < 5)
        Report(Fault::kShortRunCode, at, "run of " + std::to_string(n) + " written as a 254 code");
      // As single bytes 254 and 255 start codes, so only a run code can draw them.
      if (c == kCodeRun || c == kCodeAttribute)
        Report(Fault::kReservedChar, at + 3, "character " + std::to_string(c) + " in the image");
    }
    // The same character continues the run. If a run code is among the pieces, they should have
    // been one code: ten x as a code and then a single x are reported at the single x, once for
    // the run.
    if (c == runChar) {
      if ((isCode || runHasCode) && !runReported) {
        Report(Fault::kRunNotMaximal, at, "run of character " + std::to_string(c) +
                                              " split over several codes");
        runReported = true;
      }
      runCells += n;
      runHasCode = runHasCode || isCode;
    } else {
      runChar = c;
      runCells = n;
      runStart = at;
      runHasCode = isCode;
      runReported = false;
    }
    if (!runHasCode && runCells >= 5 && !runReported) {
      Report(Fault::kLongRunBytes, runStart, "run of 5 or more written as single bytes");
      runReported = true;
    }
    cellsSinceAttr = true;
    Draw(c, n);
    i += isCode ? 4 : 1;
  }
  // A 255 code in the last two bytes meets no further code in the loop, so it is caught here.
  if (!cellsSinceAttr)
    Report(Fault::kRedundantAttribute, start + length - 2, "255 code followed by no cell");
  if (cells != int64_t{height} * width)
    Report(Fault::kCellCount, start,
           "image draws " + std::to_string(cells) + " cells, the size has " +
               std::to_string(height * width));
}

// The caller passes a length of at least 1, so the count byte can be read. Three links need 1 + 4
// * 3 = 13 bytes.
void ScreenChecker::Links(int64_t start, int64_t length) {
  const uint8_t* p = bytes + start;
  int n = p[0];
  if (n == 0 || length != 1 + 4 * int64_t{n}) {
    Report(Fault::kLinkBytes, start,
           "link block of " + std::to_string(length) + " bytes holds " + std::to_string(n) +
               " links");
  }
  // Takes only links that are both counted and complete: a count of 5 in a block of 13 bytes reads
  // 3 links and stays inside it.
  int fit = static_cast<int>(std::min<int64_t>(n, (length - 1) / 4));
  // Only with the exact cell count does chars hold one character for each cell, as the marker
  // lookups below need.
  bool drawn = cells == int64_t{height} * width;
  int lastKey = -1;
  for (int k = 0; k < fit; ++k) {
    const uint8_t* l = p + 1 + 4 * k;
    int64_t at = start + 1 + 4 * k;
    int row = l[0], first = l[1], last = l[2], target = l[3];
    int key = row * 256 + first;
    if (key < lastKey) Report(Fault::kLinksUnsorted, at, "link out of row and column order");
    lastKey = key;
    if (target < 1 || target > count)
      Report(Fault::kBadTarget, at + 3, "link target " + std::to_string(target) +
                                            " is not a screen of this file");
    else if (target == screen)
      Report(Fault::kSelfTarget, at + 3, "link leads to its own screen");
    // The markers need a column on each side, so with width 80 a link lies within columns 2 to 79.
    // Skipping the others also keeps the index into chars in range.
    if (row < 1 || row > height || first < 2 || last > width - 1 || last < first) {
      Report(Fault::kLinkOutside, at, "link at row " + std::to_string(row) + " columns " +
                                          std::to_string(first) + "-" + std::to_string(last) +
                                          " does not fit the image with its markers");
      continue;
    }
    if (!drawn) continue;
    size_t rowStart = static_cast<size_t>(row - 1) * width;
    // chars counts from 0: column first - 1 is at first - 2 and column last + 1 at last.
    if (chars[rowStart + first - 2] != kLinkOpenMarker)
      Report(Fault::kMissingMarker, at, "no character 17 before the link at row " +
                                            std::to_string(row) + " column " + std::to_string(first));
    if (chars[rowStart + last] != kLinkCloseMarker)
      Report(Fault::kMissingMarker, at, "no character 16 after the link at row " +
                                            std::to_string(row) + " column " + std::to_string(last));
  }
}

}  // namespace

// Faults that leave the rest unreadable return at once, the others are noted and the walk goes on.
// Each screen's data is looked for at offset, the sum of the sizes before it, and not at the
// entry's dataOffset, so a wrong dataOffset does not upset the checks of later screens.
std::vector<Problem> CheckHelpFile(const uint8_t* bytes, size_t length) {
  std::vector<Problem> out;
  int64_t size = static_cast<int64_t>(length);
  if (length < 3 || std::memcmp(bytes, "VQM", 3) != 0) {
    out.push_back({Fault::kSignature, 0, 0, "no VQM signature"});
    return out;
  }
  if (length < kHeaderBytes) {
    out.push_back({Fault::kTableShort, 0, size, "the file ends inside the header"});
    return out;
  }
  int n = bytes[3];
  if (n == 0) {
    out.push_back({Fault::kScreenCount, 0, 3, "the screen count is 0"});
    return out;
  }
  if (bytes[4] != 0 || bytes[5] != 0)
    out.push_back({Fault::kReserved, 0, 4, "the reserved word is not 0"});
  int64_t offset = kHeaderBytes + int64_t{kScreenEntryBytes} * n;
  if (size < offset) {
    out.push_back({Fault::kTableShort, 0, size,
                   "the file ends inside the screen table of " + std::to_string(n) + " screens"});
    return out;
  }
  for (int s = 1; s <= n; ++s) {
    int64_t entryAt = kHeaderBytes + int64_t{kScreenEntryBytes} * (s - 1);
    ScreenEntry e = DecodeScreenEntry(bytes + entryAt);
    ScreenChecker sc{bytes, s, n, e.Height(), e.Width(), out, {}, 0};
    if (e.dataOffset != offset)
      sc.Report(Fault::kDataOffset, entryAt + 2,
                "dataOffset is " + std::to_string(e.dataOffset) + ", the data starts at " +
                    std::to_string(offset));
    if (e.Height() == 0 || e.Width() == 0)
      sc.Report(Fault::kBadSize, entryAt + 6, "height or width is 0");
    else if (e.Height() > 50 || e.Width() > 80)
      sc.Report(Fault::kTooLarge, entryAt + 6,
                "size " + std::to_string(e.Height()) + "x" + std::to_string(e.Width()) +
                    " is larger than any display");
    // At worst each cell has its own 255 code of two bytes and one character byte.
    if (e.imageLength > 3 * int64_t{e.Height()} * e.Width())
      sc.Report(Fault::kImageTooLong, entryAt, "image longer than 3 bytes per cell");
    // Has to come before Image and Links, which read their bytes without looking at the end of the
    // file.
    if (offset + e.imageLength + e.linkBytes > size) {
      sc.Report(Fault::kDataShort, offset, "the file ends inside the screen's data");
      return out;  // later screens cannot be found
    }
    sc.Image(offset, e.imageLength);
    if (e.linkBytes > 0) sc.Links(offset + e.imageLength, e.linkBytes);
    offset += e.imageLength + e.linkBytes;
  }
  if (offset < size)
    out.push_back({Fault::kTrailingBytes, 0, offset,
                   std::to_string(size - offset) + " bytes after the last screen"});
  return out;
}

std::string ProblemText(const Problem& p) {
  std::string s;
  if (p.screen > 0) s = "screen " + std::to_string(p.screen) + ", ";
  return s + "offset " + std::to_string(p.offset) + ": " + p.message;
}
