#include "editor/recovery.h"

#include <vector>

#include "common/help_format.h"
#include "editor/editor_state.h"
#include "editor/file_moves.h"
#include "editor/help_file_storage.h"
#include "editor/link_table.h"
#include "editor/screen_library.h"
#include "editor/window_stack.h"

namespace {

constexpr char kUnnamedCopy[] = "scribox.save";
constexpr unsigned kNewFileMode = 0666;

// The image and link block of screen s as the (restored) display shows it;
// empty when the image does not lie on the display.
std::vector<uint8_t> PackScreen(Editor& ed, int s, int& imageLength) {
  Rect r = ImageRect(ed, s);
  if (r.top < 1 || r.left < 1 || r.bottom > ed.con.rows || r.right > ed.width) return {};
  std::vector<uint8_t> data = PackImage(ed.con, r.top, r.left, r.bottom, r.right);
  imageLength = static_cast<int>(data.size());
  const ScreenEntry& entry = ed.screens[static_cast<size_t>(s)];
  PruneAndSortLinks(ed.links, entry.Height(), entry.Width());
  std::vector<uint8_t> block = BuildLinkBlock(ed.links);
  data.insert(data.end(), block.begin(), block.end());
  return data;
}

// A copy of the file under a new name, made whole beside it and then
// renamed, so that a link or an old file of that name is replaced, never
// written through.
bool CopyWhole(Files& files, const std::string& from, const std::string& to) {
  FileStatus status;
  if (!StatFile(files, from, status)) return false;
  int source = OpenFile(files, from, OpenMode::kRead);
  if (FileError(files)) return false;
  std::string temp;
  int copy = CreateTempFile(files, to, temp);
  if (FileError(files)) {
    int error = FileErrorNumber(files);
    CloseFile(files, source);
    SetFileErrorNumber(files, error);
    return false;
  }
  bool copied = CopyContents(files, source, copy, kMoveChunkBytes);
  int error = FileErrorNumber(files);
  CloseFile(files, source);
  if (copied && error == 0) error = FileErrorNumber(files);
  SetFileErrorNumber(files, error);
  if (!copied || error != 0) {
    DropCopy(files, copy, temp);
    return false;
  }
  if (!CommitCopy(files, copy, temp, to, status)) {
    DropCopy(files, -1, temp);
    return false;
  }
  return true;
}

// A new one-screen help file holding the current screen.
bool WriteNewFile(Editor& ed, const std::string& name) {
  Files& files = ed.files;
  ed.screenCount = 1;
  ed.current = 1;
  int imageLength = 0;
  std::vector<uint8_t> data = PackScreen(ed, 1, imageLength);
  if (data.empty()) return false;
  ScreenEntry& entry = ed.screens[1];
  entry.dataOffset = static_cast<uint32_t>(HeaderBytes(1));
  entry.imageLength = static_cast<uint16_t>(imageLength);
  entry.linkBytes = static_cast<uint16_t>(data.size() - static_cast<size_t>(imageLength));
  std::string temp;
  int handle = CreateTempFile(files, name, temp);
  if (FileError(files)) return false;
  const uint8_t header[kHeaderBytes] = {'V', 'Q', 'M', 1, 0, 0};
  bool ok = WriteAt(files, handle, 0, header, kHeaderBytes) && WriteRecord(files, handle, entry, 1) &&
            WriteAt(files, handle, HeaderBytes(1), data.data(), static_cast<long>(data.size()));
  FileStatus status;
  status.mode = NewFileMode(kNewFileMode);
  if (!ok || !CommitCopy(files, handle, temp, name, status)) {
    DropCopy(files, ok ? -1 : handle, temp);
    return false;
  }
  return true;
}

// The copy of the help file with screen s stored into it as the settled
// document had it.
bool WriteCopyOfFile(Editor& ed, const SettledDocument& doc, const std::string& name) {
  Files& files = ed.files;
  if (!CopyWhole(files, doc.helpFileName, name)) return false;
  // The table is the copy's own: a command cut short may have stored
  // screens after the document was noted.
  bool ok = ReadHelpFileTable(ed, name) == TableRead::kRead;
  const int s = doc.current;
  ok = ok && s >= 1 && s <= kMaxScreens && s <= ed.screenCount + 1;
  if (ok) {
    ScreenEntry entry = doc.entry;
    if (s <= ed.screenCount) {
      const ScreenEntry& stored = ed.screens[static_cast<size_t>(s)];
      entry.imageLength = stored.imageLength;
      entry.linkBytes = stored.linkBytes;
      entry.dataOffset = stored.dataOffset;
    } else {
      ed.screenCount = s;  // a new screen, not in the file yet
      entry.imageLength = 0;
      entry.linkBytes = 0;
    }
    ed.screens[static_cast<size_t>(s)] = entry;
    ed.current = s;
    ed.width = doc.width;
    ed.helpFileName = name;
    ed.changed = true;
    int imageLength = 0;
    std::vector<uint8_t> data = PackScreen(ed, s, imageLength);
    ok = !data.empty() && WriteScreenData(ed, s, data, imageLength);
  }
  if (!ok) {
    int error = FileErrorNumber(files);
    DeleteFile(files, name);
    SetFileErrorNumber(files, error);
  }
  return ok;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string RecoveryName(const std::string& helpFileName) {
  return helpFileName.empty() ? kUnnamedCopy : helpFileName + ".save";
}

void NoteSettledDocument(Editor& ed) {
  SettledDocument& doc = ed.settled;
  doc.noted = true;
  doc.helpFileName = ed.helpFileName;
  doc.current = ed.current;
  doc.entry = ed.screens[static_cast<size_t>(ed.current)];
  doc.links = ed.links;
  doc.changed = ed.changed;
  doc.width = ed.width;
  doc.rows = ed.con.rows;
  doc.cols = ed.con.cols;
  doc.display = ed.con.cells;
}

bool KeepUnsavedWork(Editor& ed) {
  const SettledDocument doc = ed.settled;
  if (!doc.noted || !doc.changed || doc.current < 1 || doc.current > kMaxScreens) return false;
  // The display as the main loop left it, whatever dialog covers it now;
  // nothing is drawn any more, so the console's own block can take it.
  ed.con.rows = doc.rows;
  ed.con.cols = doc.cols;
  ed.con.cells = doc.display;
  ed.links = doc.links;
  ed.width = doc.width;
  const std::string name = RecoveryName(doc.helpFileName);
  if (doc.helpFileName.empty()) {
    ed.screens[1] = doc.entry;
    return WriteNewFile(ed, name);
  }
  return WriteCopyOfFile(ed, doc, name);
}

void ReportKeptWork(Editor& ed, const std::string& helpFileName) {
  Files& files = ed.files;
  int error = FileErrorNumber(files);
  const std::string copy = RecoveryName(helpFileName);
  FileStatus file, kept;
  bool newer = StatFile(files, helpFileName, file) && StatFile(files, copy, kept) &&
               (kept.modifiedSeconds > file.modifiedSeconds ||
                (kept.modifiedSeconds == file.modifiedSeconds &&
                 kept.modifiedNanoseconds > file.modifiedNanoseconds));
  SetFileErrorNumber(files, error);
  if (newer) MessageBox(ed, "Unsaved changes were kept in " + BaseName(copy));
}
