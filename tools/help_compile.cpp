// Help document <-> help file bytes.
#include "help_compile.h"

#include <cerrno>

#include <cstring>

bool CompileHelpFile(const HelpDocument& doc, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  size_t n = doc.screens.size();
  if (n < 1 || n > kMaxScreens) {
    error = "a help file holds 1 to 255 screens";
    return false;
  }
  std::vector<std::vector<uint8_t>> data;
  std::vector<ScreenEntry> table;
  uint32_t offset = kHeaderBytes + kScreenEntryBytes * static_cast<uint32_t>(n);
  for (size_t s = 0; s < n; ++s) {
    const DocScreen& sc = doc.screens[s];
    std::string where = "screen " + std::to_string(s + 1) + ": ";
    if (sc.height < 1 || sc.height > 255 || sc.width < 1 || sc.width > 255 ||
        sc.cells.size() != static_cast<size_t>(sc.height) * sc.width) {
      error = where + "bad size";
      return false;
    }
    if (sc.links.size() > kMaxLinks) {
      error = where + "a screen holds at most 255 links";
      return false;
    }
    std::vector<uint8_t> image = PackCells(sc.cells);
    if (image.size() > 65535) {
      error = where + "the packed image is longer than 65535 bytes";
      return false;
    }
    std::vector<uint8_t> links = BuildLinkBlock(sc.links);
    ScreenEntry e;
    e.imageLength = static_cast<uint16_t>(image.size());
    e.dataOffset = offset;
    e.size = SizeWord(sc.height, sc.width);
    e.linkBytes = static_cast<uint16_t>(links.size());
    e.title = sc.title;
    offset += static_cast<uint32_t>(image.size() + links.size());
    image.insert(image.end(), links.begin(), links.end());
    data.push_back(std::move(image));
    table.push_back(e);
  }
  bytes = {'V', 'Q', 'M', static_cast<uint8_t>(n), 0, 0};
  for (const ScreenEntry& e : table) {
    uint8_t raw[kScreenEntryBytes];
    EncodeScreenEntry(e, raw);
    bytes.insert(bytes.end(), raw, raw + kScreenEntryBytes);
  }
  for (const auto& d : data) bytes.insert(bytes.end(), d.begin(), d.end());
  return true;
}

namespace {

const char* HelpCheckText(HelpCheck c) {
  switch (c) {
    case HelpCheck::kOk: return "ok";
    case HelpCheck::kOpenFailed: return "cannot be read";
    case HelpCheck::kEmpty: return "the file is empty";
    case HelpCheck::kBadSignature: return "not a help file (no VQM signature)";
    case HelpCheck::kNoScreens: return "the screen count is 0";
    case HelpCheck::kTableShort: return "the file ends inside the screen table";
    case HelpCheck::kNoSuchScreen: return "no such screen";
    case HelpCheck::kDataShort: return "the file ends inside the screen's data";
    case HelpCheck::kBadSize: return "the screen's height or width is 0";
  }
  return "unreadable";
}

}  // namespace

bool ReadHelpDocument(Files& files, const std::string& path, HelpDocument& doc, std::string& error) {
  doc = HelpDocument{};
  int h = OpenFile(files, path, OpenMode::kRead);
  if (h < 0) {
    error = ErrorMessage(FileErrorNumber(files));  // callers name the file
    return false;
  }
  HelpTable table;
  HelpCheck c = ReadHelpTable(files, h, true, table);
  if (table.fileLength > kLargestHelpFile) {
    CloseFile(files, h);
    error = ErrorMessage(kErrnoBase + EFBIG);
    return false;
  }
  for (int s = 1; c == HelpCheck::kOk && s <= table.count; ++s) {
    HelpScreen screen;
    c = ReadHelpScreen(files, h, table, s, kMaxLinks, screen);
    if (c != HelpCheck::kOk) {
      error = "screen " + std::to_string(s) + ": ";
      break;
    }
    DocScreen sc;
    sc.title = table.screens[static_cast<size_t>(s - 1)].title;
    sc.height = screen.height;
    sc.width = screen.width;
    Console con;
    ConsoleInit(con, nullptr, sc.height, sc.width);
    con.monitorType = 7;  // colour: attributes drawn as they are
    UnpackImage(con, 1, 1, sc.height, sc.width, screen.image.data(), screen.image.size(), false,
                nullptr);
    sc.cells = con.cells;
    sc.links = screen.links;
    doc.screens.push_back(std::move(sc));
  }
  CloseFile(files, h);
  if (c != HelpCheck::kOk) {
    error += HelpCheckText(c);
    return false;
  }
  return true;
}

bool WriteWholeFile(Files& files, const std::string& path, const std::vector<uint8_t>& bytes) {
  // Written beside the file and renamed over it once on disk: a failure
  // leaves the old file whole.
  FileStatus status;
  const bool existed = StatFile(files, path, status);
  if (!existed) status = FileStatus{NewFileMode(), -1, -1, 0, 0};
  std::string temp;
  int h = CreateTempFile(files, path, temp);
  if (h < 0) return false;
  if (!bytes.empty()) WriteFile(files, h, bytes.data(), static_cast<long>(bytes.size()));
  if (FileError(files)) {
    DropCopy(files, h, temp);
    return false;
  }
  if (!CommitCopy(files, h, temp, path, status)) {
    DropCopy(files, -1, temp);
    return false;
  }
  return true;
}

bool ReadWholeFile(Files& files, const std::string& path, std::vector<uint8_t>& bytes,
                   int64_t maxBytes) {
  bytes.clear();
  int h = OpenFile(files, path, OpenMode::kRead);
  if (h < 0) return false;
  int64_t length = FileLength(files, h);
  // Refused before a byte is read: no memory goes to a file that cannot be
  // what it should.
  if (!FileError(files) && length > maxBytes) SetFileErrorNumber(files, kErrnoBase + EFBIG);
  if (!FileError(files) && length > 0) {
    bytes.resize(static_cast<size_t>(length));
    SeekFile(files, h, 0);
    if (!FileError(files)) ReadFile(files, h, bytes.data(), static_cast<long>(length));
  }
  int err = FileErrorNumber(files);
  CloseFile(files, h);
  if (err != 0) SetFileErrorNumber(files, err);
  return !FileError(files);
}
