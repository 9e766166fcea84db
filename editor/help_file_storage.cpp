#include "editor/help_file_storage.h"

#include <algorithm>

#include "common/edit_field.h"
#include "common/help_format.h"
#include "editor/context_help.h"
#include "editor/file_dialog.h"
#include "editor/screen_library.h"
#include "editor/undo.h"
#include "editor/window_stack.h"

namespace {

void ShowMessage(Editor& ed, const std::string& text) { MessageBox(ed, text); }
void ShowFileError(Editor& ed) { MessageBox(ed, ErrorMessage(FileErrorNumber(ed.files))); }

constexpr char kSignature[] = "VQM";
constexpr char kScreenTooLarge[] = "Screen is larger than the display";

int64_t HeaderBytes(int n) { return kHeaderBytes + int64_t{kScreenEntryBytes} * n; }

// Offset of screen s's data by the sum rule over the editor's table.
int64_t DataPosition(const Editor& ed, int s) {
  int64_t p = HeaderBytes(ed.screenCount);
  for (int i = 1; i < s; ++i)
    p += ed.screens[static_cast<size_t>(i)].imageLength +
         ed.screens[static_cast<size_t>(i)].linkBytes;
  return p;
}

bool ReadAt(Files& files, int handle, int64_t position, void* buf, long count) {
  SeekFile(files, handle, position);
  if (FileError(files)) return false;
  ReadFile(files, handle, buf, count);
  return !FileError(files);
}

bool WriteAt(Files& files, int handle, int64_t position, const void* buf, long count) {
  SeekFile(files, handle, position);
  if (FileError(files)) return false;
  WriteFile(files, handle, buf, count);
  return !FileError(files);
}

bool WriteRecord(Editor& ed, int handle, int s) {
  uint8_t rec[kScreenEntryBytes];
  EncodeScreenEntry(ed.screens[static_cast<size_t>(s)], rec);
  return WriteAt(ed.files, handle, kHeaderBytes + int64_t{kScreenEntryBytes} * (s - 1), rec,
                 kScreenEntryBytes);
}

// Copies everything of one open file into another, from the start.
bool CopyContents(Files& files, int from, int to, long bufferBytes) {
  std::vector<uint8_t> buf(static_cast<size_t>(bufferBytes));
  int64_t length = FileLength(files, from);
  if (FileError(files)) return false;
  SeekFile(files, from, 0);
  if (FileError(files)) return false;
  SeekFile(files, to, 0);
  if (FileError(files)) return false;
  for (int64_t done = 0; done < length;) {
    long count = static_cast<long>(std::min<int64_t>(bufferBytes, length - done));
    ReadFile(files, from, buf.data(), count);
    if (FileError(files)) return false;
    WriteFile(files, to, buf.data(), count);
    if (FileError(files)) return false;
    done += count;
  }
  return true;
}

// Makes the finished copy the file: its permissions, on disk, then renamed.
// The handle is closed whatever happens.
bool CommitCopy(Files& files, int handle, const std::string& temp, const std::string& name,
                const FileStatus& status) {
  SetFileAttributes(files, handle, status);
  if (!FileError(files)) SyncFile(files, handle);
  int error = FileErrorNumber(files);
  CloseFile(files, handle);
  if (error != 0) {
    SetFileErrorNumber(files, error);
    return false;
  }
  if (FileError(files)) return false;
  RenameFile(files, temp, name);
  if (FileError(files)) return false;
  // The file has been replaced; making the rename durable is a best effort.
  SyncDirectoryOf(files, name);
  SetFileErrorNumber(files, 0);
  return true;
}

// A handle of -1 means the copy is closed already.
void DropCopy(Files& files, int handle, const std::string& temp) {
  int error = FileErrorNumber(files);
  if (handle >= 0) CloseFile(files, handle);
  DeleteFile(files, temp);
  SetFileErrorNumber(files, error);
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
      if (!WriteRecord(ed, handle, i)) return false;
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
  if (!WriteRecord(ed, handle, s)) return false;
  for (int j = s + 1; j <= n; ++j) {
    ScreenEntry& later = ed.screens[static_cast<size_t>(j)];
    later.dataOffset = static_cast<uint32_t>(later.dataOffset + (newLength - oldLength));
    if (!WriteRecord(ed, handle, j)) return false;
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

std::string WithHelpExtension(const std::string& name) {
  size_t slash = name.rfind('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  if (name.find('.', base + 1) == std::string::npos) return name + ".hlp";
  return name;
}

std::string BackupName(const std::string& name) {
  size_t slash = name.rfind('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  // A leading dot names a hidden file; it does not start the extension.
  size_t dot = name.find('.', base + 1);
  return name.substr(0, dot) + ".bak";
}

void OpenGap(Files& files, int handle, int64_t position, int64_t n) {
  int64_t length = FileLength(files, handle);
  if (FileError(files) || n <= 0) return;
  if (length <= position) {
    TruncateFile(files, handle, std::max(length, position) + n);
    return;
  }
  std::vector<uint8_t> buf(static_cast<size_t>(kMoveChunkBytes));
  for (int64_t end = length; end > position;) {
    int64_t start = std::max(position, end - kMoveChunkBytes);
    auto count = static_cast<long>(end - start);
    if (!ReadAt(files, handle, start, buf.data(), count)) return;
    if (!WriteAt(files, handle, start + n, buf.data(), count)) return;
    end = start;
  }
}

void CloseGap(Files& files, int handle, int64_t position, int64_t n) {
  int64_t length = FileLength(files, handle);
  if (FileError(files) || n <= 0) return;
  std::vector<uint8_t> buf(static_cast<size_t>(kMoveChunkBytes));
  for (int64_t from = position + n; from < length;) {
    auto count = static_cast<long>(std::min<int64_t>(kMoveChunkBytes, length - from));
    if (!ReadAt(files, handle, from, buf.data(), count)) return;
    if (!WriteAt(files, handle, from - n, buf.data(), count)) return;
    from += count;
  }
}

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

  FileStatus status;
  if (!StatFile(files, ed.helpFileName, status)) return fail(source, "");
  std::string temp;
  int copy = CreateTempFile(files, ed.helpFileName, temp);
  if (FileError(files)) return fail(source, "");
  bool copied = CopyContents(files, source, copy, kMoveChunkBytes);
  int error = FileErrorNumber(files);
  CloseFile(files, source);
  if (copied && FileError(files)) error = FileErrorNumber(files);
  SetFileErrorNumber(files, error);
  if (!copied || error != 0) return fail(copy, temp);
  if (!UpdateInPlace(ed, copy, s, fileCount, oldLength, data)) return fail(copy, temp);
  if (!CommitCopy(files, copy, temp, ed.helpFileName, status)) return fail(-1, temp);
  return true;
}

bool SaveHelpFileTo(Editor& ed, const std::string& name, const std::vector<uint8_t>& data) {
  Files& files = ed.files;
  const bool saveAs = !ed.helpFileName.empty();
  const bool ontoOpenFile = saveAs && SameFile(files, name, ed.helpFileName);
  const std::string backup = BackupName(name);
  bool backedUp = false;
  // Puts the file that had the name back after a failed save.
  auto fail = [&](const std::string& partial) {
    int error = FileErrorNumber(files);
    if (!partial.empty()) DeleteFile(files, partial);
    if (backedUp) RenameFile(files, backup, name);
    SetFileErrorNumber(files, error);
    ShowFileError(ed);
    return false;
  };

  if (FileExists(files, name)) {
    if (FileExists(files, backup)) {
      DeleteFile(files, backup);
      if (FileError(files)) {
        int error = FileErrorNumber(files);
        ShowMessage(ed, "Unable to create .BAK file");
        SetFileErrorNumber(files, error);
        return false;
      }
    }
    RenameFile(files, name, backup);
    if (FileError(files)) return fail("");
    backedUp = true;
  }

  if (saveAs) {
    const std::string source = ontoOpenFile ? backup : ed.helpFileName;
    FileStatus status;
    if (!StatFile(files, source, status)) return fail("");
    int from = OpenFile(files, source, OpenMode::kRead);
    if (FileError(files)) return fail("");
    std::string temp;
    int to = CreateTempFile(files, name, temp);
    if (FileError(files)) {
      int error = FileErrorNumber(files);
      CloseFile(files, from);
      SetFileErrorNumber(files, error);
      return fail("");
    }
    bool ok = CopyContents(files, from, to, kCopyBufferBytes);
    int error = FileErrorNumber(files);
    CloseFile(files, from);
    if (ok && FileError(files)) error = FileErrorNumber(files);
    SetFileErrorNumber(files, error);
    if (ok && error == 0) {
      SetFileTime(files, to, status);
      ok = !FileError(files) && CommitCopy(files, to, temp, name, status);
      to = -1;
    }
    if (!ok || FileError(files)) {
      if (to >= 0) {
        int e = FileErrorNumber(files);
        CloseFile(files, to);
        SetFileErrorNumber(files, e);
      }
      return fail(temp);
    }
    ed.helpFileName = name;
    return true;
  }

  ScreenEntry& first = ed.screens[1];
  first.dataOffset = static_cast<uint32_t>(HeaderBytes(1));
  int handle = CreateFile(files, name);
  if (FileError(files)) return fail("");
  uint8_t header[kHeaderBytes] = {'V', 'Q', 'M', 1, 0, 0};
  bool ok = WriteAt(files, handle, 0, header, kHeaderBytes) && WriteRecord(ed, handle, 1) &&
            WriteAt(files, handle, HeaderBytes(1), data.data(), static_cast<long>(data.size()));
  if (ok) SyncFile(files, handle);
  int error = FileErrorNumber(files);
  CloseFile(files, handle);
  if (error == 0) error = FileErrorNumber(files);
  SetFileErrorNumber(files, error);
  if (error != 0) return fail(name);
  ed.helpFileName = name;
  ed.screenCount = 1;
  ed.changed = false;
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
  if (r.top < 1 || r.left < 1 || r.bottom > ed.rows || r.right > ed.width) {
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

bool SaveHelpFileAs(Editor& ed, const std::vector<uint8_t>& data) {
  Console& con = ed.con;
  OpenWindow(ed, 10, 25, 16, 56, kDialogAttr, kDialogAttr);
  PrintAt(con, "Name of screen file to save?", 12, 27, kDialogAttr);
  if (ed.helpFileName.empty()) ed.screenCount = 1;
  std::string text(26, ' ');
  int cursorCol = 28;
  int key = 0;
  for (;;) {
    int length = 0, row = 14, col = 28;
    EditField(con, text, length, key, false, false, 7, 14, row, col, cursorCol);
    if (key == kKeyEnter || key == kKeyEsc) break;
    if (key == kKeyF1 || key == kClickRight) ShowContextHelp(ed, kHelpFileNamePrompt);
  }
  CloseWindow(ed);
  size_t end = text.find_last_not_of(' ');
  // A blank name would make a hidden ".hlp": it counts as a cancel.
  if (key == kKeyEsc || end == std::string::npos) {
    SetFileErrorNumber(ed.files, 127);
    return false;
  }
  return SaveHelpFileTo(ed, WithHelpExtension(text.substr(0, end + 1)), data);
}
