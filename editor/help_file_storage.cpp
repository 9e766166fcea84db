#include "editor/help_file_storage.h"

#include <algorithm>

#include "common/help_format.h"
#include "editor/clipboard.h"
#include "editor/file_dialog.h"
#include "editor/file_moves.h"
#include "editor/large_screen.h"
#include "editor/screen_library.h"
#include "editor/undo.h"
#include "editor/window_stack.h"

namespace {

void ShowMessage(Editor& ed, const std::string& text) { MessageBox(ed, text); }
void ShowFileError(Editor& ed) { MessageBox(ed, ErrorMessage(FileErrorNumber(ed.files))); }

constexpr char kSignature[] = "VQM";

// Offset of screen s's data by the sum rule over the editor's table.
int64_t DataPosition(const Editor& ed, int s) {
  int64_t p = HeaderBytes(ed.screenCount);
  for (int i = 1; i < s; ++i)
    p += ed.screens[static_cast<size_t>(i)].imageLength +
         ed.screens[static_cast<size_t>(i)].linkBytes;
  return p;
}

// The in-place update of the open copy: steps of a store on the file.
bool UpdateInPlace(Editor& ed, int handle, int s, int fileCount, int64_t oldLength,
                   const std::vector<uint8_t>& data) {
  Files& files = ed.files;
  const int n = ed.screenCount;
  const auto newLength = static_cast<int64_t>(data.size());
  ScreenEntry& entry = ed.screens[static_cast<size_t>(s)];
  if (fileCount < n) {
    for (int i = 1; i <= fileCount; ++i) ed.screens[static_cast<size_t>(i)].dataOffset += 30;
    OpenGap(files, handle, HeaderBytes(fileCount), kScreenEntryBytes);
    if (FileError(files)) return false;
    int64_t end = FileLength(files, handle);
    if (FileError(files)) return false;
    entry.dataOffset = static_cast<uint32_t>(end);
    for (int i = 1; i <= n; ++i)
      if (!WriteRecord(files, handle, ed.screens[static_cast<size_t>(i)], i)) return false;
    if (!WriteAt(files, handle, end, data.data(), static_cast<long>(data.size()))) return false;
    uint8_t count = static_cast<uint8_t>(n);
    return WriteAt(files, handle, 3, &count, 1);
  }
  int64_t p = DataPosition(ed, s);
  if (newLength < oldLength) CloseGap(files, handle, p, oldLength - newLength);
  if (newLength > oldLength) OpenGap(files, handle, p, newLength - oldLength);
  if (FileError(files)) return false;
  entry.dataOffset = static_cast<uint32_t>(p);
  if (!WriteAt(files, handle, p, data.data(), static_cast<long>(data.size()))) return false;
  if (!WriteRecord(files, handle, ed.screens[static_cast<size_t>(s)], s)) return false;
  for (int j = s + 1; j <= n; ++j) {
    ScreenEntry& later = ed.screens[static_cast<size_t>(j)];
    later.dataOffset = static_cast<uint32_t>(later.dataOffset + (newLength - oldLength));
    if (!WriteRecord(files, handle, ed.screens[static_cast<size_t>(j)], j)) return false;
  }
  if (newLength < oldLength) {
    int64_t length = FileLength(files, handle);
    if (FileError(files)) return false;
    TruncateFile(files, handle, length - (oldLength - newLength));
    if (FileError(files)) return false;
  }
  return true;
}

}  // namespace

TableRead ReadHelpFileTable(Editor& ed, const std::string& name) {
  Files& files = ed.files;
  int handle = OpenFile(files, name, OpenMode::kRead);
  if (FileError(files)) return TableRead::kOpenFailed;
  int64_t length = FileLength(files, handle);
  uint8_t header[kHeaderBytes] = {};
  bool ok = !FileError(files);
  if (ok && length == 0) {
    SetFileErrorNumber(files, 62);
    ok = false;
  }
  if (ok) {
    ReadFile(files, handle, header, 3);
    if (FileError(files) || !std::equal(header, header + 3, kSignature)) {
      SetFileErrorNumber(files, 53);
      ok = false;
    }
  }
  std::vector<uint8_t> table;
  if (ok) ok = ReadAt(files, handle, 3, &header[3], 1);
  if (ok && header[3] == 0) {
    SetFileErrorNumber(files, 62);  // a table of no screens is no help file
    ok = false;
  }
  if (ok) {
    table.resize(static_cast<size_t>(header[3]) * kScreenEntryBytes);
    ok = ReadAt(files, handle, kHeaderBytes, table.data(), static_cast<long>(table.size()));
  }
  int error = FileErrorNumber(files);
  CloseFile(files, handle);
  if (!ok) {
    SetFileErrorNumber(files, error);
    return error == 62 || error == 53 ? TableRead::kNotHelpFile : TableRead::kOpenFailed;
  }
  ResetLibrary(ed);
  ed.screenCount = header[3];
  for (int i = 1; i <= ed.screenCount; ++i)
    ed.screens[static_cast<size_t>(i)] =
        DecodeScreenEntry(&table[static_cast<size_t>(i - 1) * kScreenEntryBytes]);
  if (ed.width == 40)
    for (int i = 1; i <= ed.screenCount; ++i)
      if (ed.screens[static_cast<size_t>(i)].Width() > 40) ed.width = 80;
  return TableRead::kRead;
}

bool WriteScreenData(Editor& ed, int s, const std::vector<uint8_t>& data, int imageLength) {
  Files& files = ed.files;
  const auto savedScreens = ed.screens;
  const int savedCount = ed.screenCount;
  ScreenEntry& entry = ed.screens[static_cast<size_t>(s)];
  const int64_t oldLength = entry.imageLength + entry.linkBytes;
  auto fail = [&](int handle, const std::string& temp) {
    if (!temp.empty()) {
      DropCopy(files, handle, temp);
    } else if (handle >= 0) {
      int error = FileErrorNumber(files);
      CloseFile(files, handle);
      SetFileErrorNumber(files, error);
    }
    ed.screens = savedScreens;
    ed.screenCount = savedCount;
    return false;
  };

  int source = OpenFile(files, ed.helpFileName, OpenMode::kRead);
  if (FileError(files)) return fail(-1, "");
  uint8_t header[4] = {};
  ReadFile(files, source, header, 4);
  if (FileError(files) || !std::equal(header, header + 3, kSignature)) {
    if (!FileError(files)) SetFileErrorNumber(files, 53);
    return fail(source, "");
  }
  const int fileCount = header[3];
  if (fileCount < ed.screenCount) {
    // Only the last screen can be missing from the file: it is new.
    if (fileCount != ed.screenCount - 1 || s != ed.screenCount) {
      SetFileErrorNumber(files, 62);
      return fail(source, "");
    }
    if (!ed.changed) {
      CloseFile(files, source);
      ed.screens[static_cast<size_t>(s)] = BlankScreenEntry();
      --ed.screenCount;
      SetFileErrorNumber(files, 127);
      return false;
    }
  } else if (fileCount != ed.screenCount) {
    SetFileErrorNumber(files, 62);
    return fail(source, "");
  }

  entry.imageLength = static_cast<uint16_t>(imageLength);
  entry.linkBytes = static_cast<uint16_t>(data.size() - static_cast<size_t>(imageLength));

  // The copy takes the place of the file a link leads to, so that the link
  // stays and the file it shares is the one updated.
  const std::string target = LinkTarget(ed.helpFileName);
  FileStatus status;
  if (!StatFile(files, target, status)) return fail(source, "");
  std::string temp;
  int copy = CreateTempFile(files, target, temp);
  if (FileError(files)) return fail(source, "");
  bool copied = CopyContents(files, source, copy, kMoveChunkBytes);
  int error = FileErrorNumber(files);
  CloseFile(files, source);
  if (copied && FileError(files)) error = FileErrorNumber(files);
  SetFileErrorNumber(files, error);
  if (!copied || error != 0) return fail(copy, temp);
  if (!UpdateInPlace(ed, copy, s, fileCount, oldLength, data)) return fail(copy, temp);
  if (!CommitCopy(files, copy, temp, target, status)) return fail(-1, temp);
  return true;
}

bool OpenHelpFile(Editor& ed, const std::string& name) {
  Files& files = ed.files;
  std::string path = name;
  for (;;) {
    if (path.find_first_not_of(' ') == std::string::npos) {
      std::string directory, pattern = "*.hlp";
      std::string result = SelectFile(ed, directory, pattern, "Open Screen File");
      if (result.empty()) {
        SetFileErrorNumber(files, 127);
        return false;
      }
      if (result == kFileDialogError1) {
        ShowMessage(ed, ErrorMessage(71));
        SetFileErrorNumber(files, 127);
        return false;
      }
      if (result == kFileDialogError) {
        ShowFileError(ed);
        continue;
      }
      path = directory + result;
    }
    path = WithHelpExtension(path);
    TableRead read = ReadHelpFileTable(ed, path);
    if (read == TableRead::kRead) break;
    if (read == TableRead::kNotHelpFile) {
      int error = FileErrorNumber(files);
      ShowMessage(ed, "Not a valid help file");
      SetFileErrorNumber(files, error);
      return false;
    }
    ShowFileError(ed);
    path.clear();
  }
  ed.helpFileName = path;
  DropClipboardLinks(ed.clipboard);
  SetFileErrorNumber(files, 0);
  return true;
}

bool LoadScreen(Editor& ed, int s) {
  Files& files = ed.files;
  const ScreenEntry& entry = ed.screens[static_cast<size_t>(s)];
  std::vector<uint8_t> data(static_cast<size_t>(entry.imageLength + entry.linkBytes));
  int handle = OpenFile(files, ed.helpFileName, OpenMode::kRead);
  bool ok = !FileError(files) &&
            ReadAt(files, handle, DataPosition(ed, s), data.data(), static_cast<long>(data.size()));
  int error = FileErrorNumber(files);
  if (handle >= 0) CloseFile(files, handle);
  if (error == 0) error = FileErrorNumber(files);
  SetFileErrorNumber(files, error);
  if (!ok || error != 0) {
    ShowFileError(ed);
    return false;
  }
  ed.links.clear();
  if (entry.linkBytes != 0)
    ed.links = ParseLinkBlock(data.data() + entry.imageLength, entry.linkBytes, kMaxLinks);
  ClearEditArea(ed);
  Rect r = ImageRect(ed, s);
  UnpackImage(ed.con, r.top, r.left, r.bottom, r.right, data.data(), entry.imageLength, false,
              nullptr);
  int request = kUndoCanUndo;
  UndoStep(ed, request, 0);
  return true;
}

bool StoreScreen(Editor& ed, int s) {
  Files& files = ed.files;
  SetCursorVisible(ed.con, false);
  ScreenEntry& entry = ed.screens[static_cast<size_t>(s)];
  Rect r = ImageRect(ed, s);
  if (!ImageFitsDisplay(ed, s)) {
    // Part of the image lies off the display (made on more rows): packing
    // the display would blank that part in the file.
    if (!ed.changed && !ed.helpFileName.empty()) {
      SetFileErrorNumber(files, 0);
      return true;
    }
    ShowMessage(ed, kScreenTooLarge);
    SetFileErrorNumber(files, 82);
    return false;
  }
  std::vector<uint8_t> data = PackImage(ed.con, r.top, r.left, r.bottom, r.right);
  const int imageLength = static_cast<int>(data.size());
  OpenWindow(ed, 10, 30, 14, 50, kDialogAttr, kDialogAttr);
  PrintAt(ed.con, "Working...", 12, 35, kDialogAttr);
  PruneAndSortLinks(ed.links, entry.Height(), entry.Width());
  std::vector<uint8_t> block = BuildLinkBlock(ed.links);
  data.insert(data.end(), block.begin(), block.end());
  if (ed.helpFileName.empty()) {
    CloseWindow(ed);
    entry.imageLength = static_cast<uint16_t>(imageLength);
    entry.linkBytes = static_cast<uint16_t>(block.size());
    return SaveHelpFileAs(ed, data);
  }
  bool ok = WriteScreenData(ed, s, data, imageLength);
  CloseWindow(ed);
  if (ok) {
    ed.changed = false;
    return true;
  }
  if (FileErrorNumber(files) != 127) {
    ShowFileError(ed);
    return false;
  }
  // The given-up screen no longer exists: the last screen that does takes
  // its place on the display, so no later store can be made for a number
  // above N.
  if (ed.current > ed.screenCount) {
    ed.current = ed.screenCount;
    LoadScreen(ed, ed.current);
    SetFileErrorNumber(files, 127);
  }
  return false;
}

int HelpFileCount(Editor& ed) {
  if (ed.helpFileName.empty()) return 0;
  Files& files = ed.files;
  int handle = OpenFile(files, ed.helpFileName, OpenMode::kRead);
  if (FileError(files)) return 0;
  uint8_t count = 0;
  bool ok = ReadAt(files, handle, 3, &count, 1);
  CloseFile(files, handle);
  return ok ? count : 0;
}
