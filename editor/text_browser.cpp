#include "editor/text_browser.h"

#include <algorithm>

#include "common/cp437.h"

namespace {

BrowseBlock& Current(TextBrowser& b) { return b.slots[static_cast<size_t>(b.current)]; }
BrowseBlock& Other(TextBrowser& b) { return b.slots[static_cast<size_t>(1 - b.current)]; }

bool Fail(TextBrowser& b, int result) {
  if (b.error == 0) b.error = result;
  return false;
}

// Reads count bytes at offset; the file is opened and closed around it.
bool ReadPiece(TextBrowser& b, int64_t offset, int64_t count, std::string& out) {
  Files& files = *b.files;
  out.assign(static_cast<size_t>(count), '\0');
  int handle = OpenFile(files, b.name, OpenMode::kRead);
  if (FileError(files)) return false;
  SeekFile(files, handle, offset);
  if (!FileError(files) && count > 0) ReadFile(files, handle, out.data(), static_cast<long>(count));
  bool ok = !FileError(files);
  CloseFile(files, handle);
  return ok && !FileError(files);
}

bool IsUtf8Text(const std::string& text) {
  bool beyondAscii = false;
  for (size_t i = 0; i < text.size();) {
    if (static_cast<uint8_t>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t c = 0;
    size_t n = DecodeUtf8(text, i, c);
    if (n == 0) return false;
    beyondAscii = true;
    i += n;
  }
  return beyondAscii;
}

size_t Characters(const std::string& text, size_t offset, size_t length, bool utf8) {
  return utf8 ? Utf8Length(text, offset, length) : length;
}

// Splits a text that ends with a line end into lines and checks their
// lengths; false for a line longer than 80 characters.
bool SplitLines(BrowseBlock& block) {
  block.lines.clear();
  block.utf8 = IsUtf8Text(block.text);
  size_t begin = 0;
  for (size_t i = 0; i < block.text.size(); ++i) {
    if (block.text[i] != '\n') continue;
    size_t end = i;
    if (end > begin && block.text[end - 1] == '\r') --end;
    if (Characters(block.text, begin, end - begin, block.utf8) > kBrowseCols) return false;
    block.lines.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(end - begin)});
    begin = i + 1;
  }
  return true;
}

// Gives the text its supplied line end (last block only), then the lines.
bool FinishBlock(TextBrowser& b, BrowseBlock& block) {
  if (block.last && (block.text.empty() || block.text.back() != '\n')) block.text += "\r\n";
  if (!SplitLines(block)) return Fail(b, kBrowseLongLine);
  return true;
}

// The block that starts at s (a line start); its first line becomes current.
bool LoadBlockAt(TextBrowser& b, int64_t s) {
  if (Other(b).start == s) {
    b.current = 1 - b.current;
    b.line = 0;
    return true;
  }
  b.current = 1 - b.current;
  BrowseBlock& block = Current(b);
  block = BrowseBlock{};
  int64_t n = b.size - s;
  block.last = n <= kBrowseBlockBytes;
  ++b.blockReads;
  if (!ReadPiece(b, s, std::min<int64_t>(n, kBrowseBlockBytes), block.text))
    return Fail(b, kBrowseFileError);
  block.start = s;
  if (!block.last) {
    size_t cut = block.text.rfind('\n');
    if (cut == std::string::npos) return Fail(b, kBrowseLongLine);
    block.text.resize(cut + 1);
  }
  block.end = s + static_cast<int64_t>(block.text.size());
  if (!FinishBlock(b, block)) return false;
  b.line = 0;
  return true;
}

// The block that ends just before e (a line start, or the end of the file),
// made to start at a line start so that no line is ever cut in two; its last
// line becomes current.
bool LoadBlockEndingAt(TextBrowser& b, int64_t e) {
  if (Other(b).start >= 0 && Other(b).end == e) {
    b.current = 1 - b.current;
    b.line = Current(b).lines.size() - 1;
    return true;
  }
  b.current = 1 - b.current;
  BrowseBlock& block = Current(b);
  block = BrowseBlock{};
  int64_t low = std::max<int64_t>(0, e - kBrowseBlockBytes);
  // One byte more in front tells whether the piece starts at a line start.
  int64_t from = low > 0 ? low - 1 : 0;
  ++b.blockReads;
  std::string piece;
  if (!ReadPiece(b, from, e - from, piece)) return Fail(b, kBrowseFileError);
  size_t first = 0;
  if (low > 0) {
    size_t lf = piece.find('\n');
    // A line end only at the very end: the line before it is longer than a block.
    if (lf == std::string::npos || lf + 1 >= piece.size()) return Fail(b, kBrowseLongLine);
    first = lf + 1;
  }
  block.start = from + static_cast<int64_t>(first);
  block.end = e;
  block.last = e >= b.size;
  block.text = piece.substr(first);
  if (!FinishBlock(b, block)) return false;
  b.line = block.lines.size() - 1;
  return true;
}

bool NextLine(TextBrowser& b) {
  BrowseBlock& block = Current(b);
  if (b.line + 1 >= block.lines.size()) {
    if (!block.last) {
      b.atTop = false;
      return LoadBlockAt(b, block.end);
    }
    b.atEnd = true;
    return true;
  }
  ++b.line;
  b.atTop = false;
  return true;
}

bool PreviousLine(TextBrowser& b) {
  if (b.line > 0) {
    --b.line;
    return true;
  }
  if (Current(b).start == 0) {
    b.atTop = true;
    return true;
  }
  return LoadBlockEndingAt(b, Current(b).start);
}

void WriteCurrentLine(TextBrowser& b, int row) {
  const BrowseBlock& block = Current(b);
  std::string text = BrowseLineText(block, block.lines[b.line]);
  if (!text.empty()) PrintAt(*b.con, text, row, 1, b.attr);
}

void Clear(TextBrowser& b) { FillRect(*b.con, 1, 1, kBrowseRows, kBrowseCols, b.attr, ' '); }

// Moves rows 1 to 25 by one row; the freed row becomes blank.
void ScrollRows(TextBrowser& b, bool up) {
  CellBuffer cells;
  if (up) {
    SaveRect(*b.con, 2, 1, kBrowseRows, kBrowseCols, cells);
    RestoreRect(*b.con, 1, 1, kBrowseRows - 1, kBrowseCols, cells);
    FillRect(*b.con, kBrowseRows, 1, kBrowseRows, kBrowseCols, b.attr, ' ');
  } else {
    SaveRect(*b.con, 1, 1, kBrowseRows - 1, kBrowseCols, cells);
    RestoreRect(*b.con, 2, 1, kBrowseRows, kBrowseCols, cells);
    FillRect(*b.con, 1, 1, 1, kBrowseCols, b.attr, ' ');
  }
}

bool ShowPage(TextBrowser& b) {
  for (int row = 1; row <= kBrowseRows; ++row) {
    WriteCurrentLine(b, row);
    bool wasAtEnd = b.atEnd;
    if (!NextLine(b)) return false;
    if (b.atEnd && !wasAtEnd) {
      b.rowsShown = row;
      return true;
    }
  }
  b.rowsShown = kBrowseRows + 1;
  return true;
}

bool Backward(TextBrowser& b, int times) {
  for (int i = 0; i < times; ++i)
    if (!PreviousLine(b)) return false;
  return true;
}

bool Home(TextBrowser& b) {
  b.atEnd = false;
  Clear(b);
  if (Current(b).start != 0 && !LoadBlockAt(b, 0)) return false;
  b.line = 0;
  return ShowPage(b);
}

// The file's last line, reached with the block that ends the file rather
// than by reading every block on the way, so that End takes the same time
// on any length of file.
bool ToLastLine(TextBrowser& b) {
  if (!Current(b).last && !LoadBlockEndingAt(b, b.size)) return false;
  b.line = Current(b).lines.size() - 1;
  b.atEnd = true;
  return true;
}

bool Up(TextBrowser& b) {
  b.atEnd = false;
  b.atTop = false;
  for (int i = 0; i < b.rowsShown && !b.atTop; ++i)
    if (!PreviousLine(b)) return false;
  if (b.atTop) return Home(b);
  ScrollRows(b, false);
  WriteCurrentLine(b, 1);
  for (int i = 0; i < kBrowseRows; ++i)
    if (!NextLine(b)) return false;
  if (b.rowsShown < kBrowseRows + 1) ++b.rowsShown;
  return true;
}

bool Act(TextBrowser& b, int code) {
  switch (code) {
    case kKeyPgDn:
      if (b.atEnd) return true;
      Clear(b);
      return ShowPage(b);
    case kKeyPgUp:
      Clear(b);
      if (!Backward(b, 50)) return false;
      b.atEnd = false;
      return ShowPage(b);
    case kKeyEnd:
      if (!ToLastLine(b)) return false;
      Clear(b);
      if (!Backward(b, kBrowseRows - 1)) return false;
      b.atEnd = false;
      return ShowPage(b);
    case kKeyHome:
      return Home(b);
    case kKeyDown:
      if (b.atEnd) return true;
      ScrollRows(b, true);
      WriteCurrentLine(b, kBrowseRows);
      return NextLine(b);
    case kKeyUp:
      return Up(b);
    default:
      return true;
  }
}

}  // namespace

std::string BrowseLineText(const BrowseBlock& block, const BrowseLine& line) {
  std::string out;
  if (!block.utf8) return block.text.substr(line.offset, line.length);
  for (size_t i = line.offset; i < line.offset + line.length;) {
    char32_t c = 0;
    size_t n = DecodeUtf8(block.text, i, c);
    if (n == 0) n = 1;  // cannot happen in a block found well-formed
    i += n;
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    int code = UnicodeToCp437(c);
    out += code < 0 ? '?' : static_cast<char>(code);
  }
  return out;
}

size_t BrowserHeldBytes(const TextBrowser& b) {
  size_t n = 0;
  for (const BrowseBlock& block : b.slots)
    n += block.text.capacity() + block.lines.capacity() * sizeof(BrowseLine);
  return n;
}

int BrowserStart(TextBrowser& b, Console& con, Files& files, int attr, const std::string& name) {
  b = TextBrowser{};
  b.con = &con;
  b.files = &files;
  b.attr = attr;
  b.name = name;
  int handle = OpenFile(files, name, OpenMode::kRead);
  if (FileError(files)) return kBrowseFileError;
  b.size = FileLength(files, handle);
  bool ok = !FileError(files);
  CloseFile(files, handle);
  if (!ok || FileError(files)) return kBrowseFileError;
  if (!LoadBlockAt(b, 0)) return b.error;
  Clear(b);
  if (!ShowPage(b)) return b.error;
  return kBrowseGoOn;
}

int BrowserKey(TextBrowser& b, int code) {
  if (code == kKeyEnter) return kBrowseEnter;
  if (code == kKeyEsc) return kBrowseEsc;
  if (!Act(b, code)) return b.error;
  return kBrowseGoOn;
}

int Browse(Console& con, Files& files, int attr, const std::string& name) {
  TextBrowser b;
  int result = BrowserStart(b, con, files, attr, name);
  while (result == kBrowseGoOn) result = BrowserKey(b, WaitKeyOrClick(con).code);
  return result;
}
