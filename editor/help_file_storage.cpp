#include "editor/help_file_storage.h"

#include <algorithm>

#include "common/help_format.h"
#include "editor/clipboard.h"
#include "editor/file_dialog.h"
#include "editor/file_moves.h"
#include "editor/help_file_journal.h"
#include "editor/large_screen.h"
#include "editor/recovery.h"
#include "editor/screen_library.h"
#include "editor/undo.h"
#include "editor/window_stack.h"

namespace {

constexpr char kRolledBack[] = "The last store into this file had not finished: it was undone";
// Pieces of the one pass that rewrites a file's tail.
constexpr long kPieceBytes = 1 << 20;

void ShowMessage(Editor& ed, const std::string& text) { MessageBox(ed, text); }

// Closes a handle without losing the error that made the caller give up.
void CloseKeepingError(Files& files, int handle) {
  int error = FileErrorNumber(files);
  CloseFile(files, handle);
  SetFileErrorNumber(files, error);
}

// The help file open and locked, as it is now.
struct LockedFile {
  int handle = -1;
  FileIdentity identity;
  HelpTable table;
  HelpCheck check = HelpCheck::kOpenFailed;
};

// Opens a help file with the lock a reader holds and reads its table through
// the format's reader. False when it cannot be opened or locked.
bool OpenForReading(Files& files, const std::string& name, LockedFile& f) {
  f.handle = OpenFile(files, name, OpenMode::kRead);
  if (f.handle < 0) return false;
  LockFile(files, f.handle, false);
  if (!FileError(files)) IdentifyFile(files, f.handle, f.identity);
  if (FileError(files)) {
    CloseKeepingError(files, f.handle);
    f.handle = -1;
    return false;
  }
  f.check = ReadHelpTable(files, f.handle, true, f.table);
  return true;
}

void NoteFile(Editor& ed, const LockedFile& f) {
  ed.fileIdentity = f.identity;
  ed.fileTable = f.table.screens;
}

// The editor's table becomes the file's, as another program left it.
void TakeTable(Editor& ed, const LockedFile& f) {
  for (int i = 1; i <= kMaxScreens; ++i)
    ed.screens[static_cast<size_t>(i)] =
        i <= f.table.count ? f.table.screens[static_cast<size_t>(i - 1)] : BlankScreenEntry();
  ed.screenCount = f.table.count;
  NoteFile(ed, f);
}

std::vector<uint8_t> EncodeTable(const uint8_t header[kHeaderBytes],
                                 const std::vector<ScreenEntry>& screens) {
  std::vector<uint8_t> out(header, header + kHeaderBytes);
  out[3] = static_cast<uint8_t>(screens.size());
  uint8_t rec[kScreenEntryBytes];
  for (const ScreenEntry& e : screens) {
    EncodeScreenEntry(e, rec);
    out.insert(out.end(), rec, rec + kScreenEntryBytes);
  }
  return out;
}

void GiveUpNewScreen(Editor& ed, int s) {
  ed.screens[static_cast<size_t>(s)] = BlankScreenEntry();
  --ed.screenCount;
  SetFileErrorNumber(ed.files, 127);
}

bool WritePieces(Files& files, int handle, int64_t offset, const uint8_t* bytes, size_t length) {
  for (size_t done = 0; done < length;) {
    long count = static_cast<long>(std::min<size_t>(kPieceBytes, length - done));
    WriteFileAt(files, handle, offset + static_cast<int64_t>(done), bytes + done, count);
    if (FileError(files)) return false;
    done += static_cast<size_t>(count);
  }
  return true;
}

bool ReadRange(Files& files, int handle, int64_t from, int64_t to, std::vector<uint8_t>& out) {
  size_t at = out.size();
  out.resize(at + static_cast<size_t>(to - from));
  return to == from ||
         ReadFileAt(files, handle, from, out.data() + at, static_cast<long>(to - from)) == to - from;
}

}  // namespace

std::string DamageText(int s) {
  return s > 0 ? std::string("Help file is damaged: screen ") + std::to_string(s)
               : ErrorMessage(kErrorDamaged);
}

void ShowFileError(Editor& ed) {
  int n = FileErrorNumber(ed.files);
  MessageBox(ed, n == kErrorDamaged ? DamageText(ed.damagedScreen) : ErrorMessage(n));
}

TableRead ReadHelpFileTable(Editor& ed, const std::string& name) {
  Files& files = ed.files;
  LockedFile f;
  if (!OpenForReading(files, name, f)) return TableRead::kOpenFailed;
  const HelpCheck check = f.check;
  int error = check == HelpCheck::kOk             ? 0
              : check == HelpCheck::kBadSignature ? 53
              : check == HelpCheck::kOpenFailed   ? FileErrorNumber(files)
                                                  : 62;
  CloseFile(files, f.handle);
  if (error != 0) {
    SetFileErrorNumber(files, error);
    return check == HelpCheck::kOpenFailed ? TableRead::kOpenFailed : TableRead::kNotHelpFile;
  }
  ResetLibrary(ed);
  TakeTable(ed, f);
  ed.unreadableScreen = 0;
  if (ed.width == 40)
    for (int i = 1; i <= ed.screenCount; ++i)
      if (ed.screens[static_cast<size_t>(i)].Width() > 40) ed.width = 80;
  SetFileErrorNumber(files, 0);
  return TableRead::kRead;
}

void NoteHelpFile(Editor& ed) {
  Files& files = ed.files;
  LockedFile f;
  if (OpenForReading(files, ed.helpFileName, f)) {
    NoteFile(ed, f);
    CloseFile(files, f.handle);
  }
  SetFileErrorNumber(files, 0);
}

bool WriteScreenData(Editor& ed, int s, const std::vector<uint8_t>& data, int imageLength) {
  Files& files = ed.files;
  // The file a link leads to is the one updated, and its directory the one
  // that may hold the journal.
  const std::string target = LinkTarget(ed.helpFileName);
  int writeError = 0;
  int h = OpenFile(files, target, OpenMode::kReadWrite);
  if (h < 0) {
    // A file the user may not write can still be paged through: the store
    // fails only if it has something to write.
    writeError = FileErrorNumber(files);
    if (writeError != 75 && writeError != 70) return false;
    h = OpenFile(files, target, OpenMode::kRead);
    if (h < 0) return false;
  }
  auto fail = [&](int error) {
    CloseFile(files, h);
    SetFileErrorNumber(files, error);
    return false;
  };
  LockFile(files, h, true);
  FileIdentity identity;
  if (!FileError(files)) IdentifyFile(files, h, identity);
  if (FileError(files)) return fail(FileErrorNumber(files));
  HelpTable table;
  const HelpCheck check = ReadHelpTable(files, h, true, table);
  if (check == HelpCheck::kOpenFailed) return fail(FileErrorNumber(files));
  const int known = static_cast<int>(ed.fileTable.size());
  if (check != HelpCheck::kOk || !(identity == ed.fileIdentity) || table.screens != ed.fileTable) {
    if (ed.changed) return fail(kErrorChangedByAnother);
    // Nothing to store: the screen stays as the file has it.
    if (s > known) {
      GiveUpNewScreen(ed, s);
      return fail(127);
    }
    CloseFile(files, h);
    SetFileErrorNumber(files, 0);
    return true;
  }
  const int fileCount = table.count;
  const int n = ed.screenCount;
  const bool isNew = fileCount < n;
  if (isNew) {
    // Only the last screen can be missing from the file: it is new.
    if (fileCount != n - 1 || s != n) return fail(62);
    if (!ed.changed) {
      GiveUpNewScreen(ed, s);
      return fail(127);
    }
  } else if (fileCount != n || s < 1 || s > n) {
    return fail(62);
  } else if (!ed.changed) {
    // Nothing was edited: what the file holds stays, even where packing the
    // display again would give other bytes for the same cells.
    CloseFile(files, h);
    SetFileErrorNumber(files, 0);
    return true;
  }
  // A file shorter than its table says would be cut further by the moves:
  // the first screen whose data it cuts, 0 for none.
  int shortAt = 0;
  int64_t end = HeaderBytes(fileCount);
  for (int k = 1; k <= fileCount && shortAt == 0; ++k) {
    const ScreenEntry& e = table.screens[static_cast<size_t>(k - 1)];
    end += e.imageLength + e.linkBytes;
    if (end > table.fileLength) shortAt = k;
  }
  if (shortAt != 0 && shortAt <= s) {
    ed.damagedScreen = shortAt;
    return fail(kErrorDamaged);
  }

  const int64_t oldEnd = table.fileLength;
  const auto newLength = static_cast<int64_t>(data.size());
  ScreenEntry entry = ed.screens[static_cast<size_t>(s)];
  entry.imageLength = static_cast<uint16_t>(imageLength);
  entry.linkBytes = static_cast<uint16_t>(newLength - imageLength);
  std::vector<ScreenEntry> next = table.screens;
  int64_t p = oldEnd, oldLength = 0;
  if (isNew) {
    for (ScreenEntry& e : next) e.dataOffset += kScreenEntryBytes;
    entry.dataOffset = static_cast<uint32_t>(oldEnd + kScreenEntryBytes);
    next.push_back(entry);
  } else {
    p = ScreenDataOffset(table, s);
    const ScreenEntry& old = table.screens[static_cast<size_t>(s - 1)];
    oldLength = old.imageLength + old.linkBytes;
    entry.dataOffset = static_cast<uint32_t>(p);
    next[static_cast<size_t>(s - 1)] = entry;
    for (int j = s + 1; j <= n; ++j) {
      ScreenEntry& later = next[static_cast<size_t>(j - 1)];
      later.dataOffset = static_cast<uint32_t>(later.dataOffset + (newLength - oldLength));
    }
  }
  const int64_t tableEnd = HeaderBytes(fileCount);
  std::vector<uint8_t> oldTable, oldData;
  if (!ReadRange(files, h, 0, tableEnd, oldTable) ||
      !ReadRange(files, h, p, p + oldLength, oldData))
    return fail(FileErrorNumber(files));
  const std::vector<uint8_t> newTable = EncodeTable(oldTable.data(), next);
  if (!isNew && newTable == oldTable && oldData == data) {
    // The file already holds this screen: nothing is written.
    CloseFile(files, h);
    SetFileErrorNumber(files, 0);
    return true;
  }
  if (shortAt != 0 || table.fileLength > kLargestHelpFile) {
    ed.damagedScreen = shortAt;
    return fail(kErrorDamaged);
  }
  if (writeError != 0) return fail(writeError);

  // The spans the store changes. Their old bytes go once into the journal:
  // what is in memory already is copied, the tail that moves is read straight
  // into it, and the tail is written back in its new place from there.
  struct Piece {
    int64_t offset;
    const uint8_t* bytes;
    size_t length;
  };
  std::vector<JournalSpan> spans;
  std::vector<Piece> held;  // the first old bytes of each span
  int64_t readFrom = 0, readTo = 0;  // the rest of the last span, from the file
  int64_t tableDiffers = 0, dataFrom = 0, dataTo = 0;
  if (isNew) {
    spans.push_back(JournalSpan{3, oldEnd - 3});
    held.push_back(Piece{3, oldTable.data() + 3, static_cast<size_t>(tableEnd - 3)});
    readFrom = tableEnd;
    readTo = oldEnd;
  } else {
    auto differs = std::mismatch(oldTable.begin(), oldTable.end(), newTable.begin());
    tableDiffers = differs.first - oldTable.begin();
    if (tableDiffers < tableEnd) {
      spans.push_back(JournalSpan{tableDiffers, tableEnd - tableDiffers});
      held.push_back(Piece{tableDiffers, oldTable.data() + tableDiffers,
                            static_cast<size_t>(tableEnd - tableDiffers)});
    }
    const int64_t common = std::min(oldLength, newLength);
    dataFrom = std::mismatch(oldData.begin(), oldData.begin() + common, data.begin()).first -
               oldData.begin();
    dataTo = newLength;
    if (newLength == oldLength) {
      // Bytes past the last difference stay as they are.
      while (dataTo > dataFrom && oldData[static_cast<size_t>(dataTo - 1)] ==
                                      data[static_cast<size_t>(dataTo - 1)])
        --dataTo;
    }
    if (dataTo > dataFrom || newLength != oldLength) {
      const int64_t spanEnd = newLength != oldLength ? oldEnd : p + dataTo;
      spans.push_back(JournalSpan{p + dataFrom, spanEnd - (p + dataFrom)});
      held.push_back(Piece{p + dataFrom, oldData.data() + dataFrom,
                            static_cast<size_t>(std::min(oldLength, spanEnd - p) - dataFrom)});
      if (newLength != oldLength) {
        readFrom = p + oldLength;
        readTo = oldEnd;
      }
    }
  }
  std::vector<size_t> at;
  std::vector<uint8_t> image = LayOutJournal(identity, oldEnd, spans, at);
  for (size_t i = 0; i < held.size(); ++i)
    std::copy(held[i].bytes, held[i].bytes + held[i].length,
              image.begin() + static_cast<std::ptrdiff_t>(at[i]));
  const uint8_t* movedTail = nullptr;
  if (readTo > readFrom) {
    uint8_t* into = image.data() + at.back() + held.back().length;
    if (ReadFileAt(files, h, readFrom, into, static_cast<long>(readTo - readFrom)) !=
        readTo - readFrom)
      return fail(FileErrorNumber(files));
    movedTail = into;
  }
  SealJournal(image);
  const size_t movedLength = static_cast<size_t>(readTo - readFrom);

  // The new bytes, in file order.
  std::vector<Piece> writes;
  if (isNew) {
    writes.push_back(Piece{3, newTable.data() + 3, newTable.size() - 3});
    writes.push_back(Piece{tableEnd + kScreenEntryBytes, movedTail, movedLength});
    writes.push_back(Piece{oldEnd + kScreenEntryBytes, data.data(), data.size()});
  } else {
    if (tableDiffers < tableEnd)
      writes.push_back(Piece{tableDiffers, newTable.data() + tableDiffers,
                             static_cast<size_t>(tableEnd - tableDiffers)});
    if (dataTo > dataFrom)
      writes.push_back(Piece{p + dataFrom, data.data() + dataFrom,
                             static_cast<size_t>(dataTo - dataFrom)});
    if (movedTail != nullptr) writes.push_back(Piece{p + newLength, movedTail, movedLength});
  }
  const int64_t newEnd = oldEnd - oldLength + newLength + (isNew ? kScreenEntryBytes : 0);

  FileStatus status;
  if (!StatFile(files, target, status)) return fail(FileErrorNumber(files));
  const std::string journalPath = JournalPath(target, identity);
  if (!WriteJournalBytes(files, journalPath, image, status.mode))
    return fail(FileErrorNumber(files));

  bool ok = true;
  for (const Piece& w : writes)
    if (ok) ok = WritePieces(files, h, w.offset, w.bytes, w.length);
  if (ok && newEnd < oldEnd) {
    TruncateFile(files, h, newEnd);
    ok = !FileError(files);
  }
  if (ok) {
    SyncFile(files, h);
    ok = !FileError(files);
  }
  if (ok) {
    DeleteFile(files, journalPath);
    ok = !FileError(files);
  }
  if (!ok) {
    // Put the old bytes back at once; if even that fails, the journal stays
    // and the next open puts them back.
    int error = FileErrorNumber(files);
    Journal journal;
    if (DecodeJournal(image, journal) && RestoreFromJournal(files, h, journal))
      RemoveJournal(files, journalPath);
    return fail(error);
  }
  // The store is done; making the journal's removal durable is a best effort.
  SyncDirectoryOf(files, journalPath);
  if (!IdentifyFile(files, h, ed.fileIdentity)) ed.fileIdentity = FileIdentity{};
  CloseFile(files, h);
  ed.fileTable = next;
  for (int i = 1; i <= n; ++i) ed.screens[static_cast<size_t>(i)] = next[static_cast<size_t>(i - 1)];
  SetFileErrorNumber(files, 0);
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
    if (!HasFileNamePart(path)) {
      SetFileErrorNumber(files, 64);
      ShowFileError(ed);
      path.clear();
      continue;
    }
    path = WithHelpExtension(path);
    const Rollback rollback = RollBackHelpFile(files, path);
    if (rollback == Rollback::kFailed) {
      ShowFileError(ed);
      path.clear();
      continue;
    }
    TableRead read = ReadHelpFileTable(ed, path);
    if (read == TableRead::kRead) {
      if (rollback == Rollback::kRolledBack) ShowMessage(ed, kRolledBack);
      break;
    }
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
  ReportKeptWork(ed, path);
  SetFileErrorNumber(files, 0);
  return true;
}

bool LoadScreen(Editor& ed, int s) {
  Files& files = ed.files;
  LockedFile f;
  if (!OpenForReading(files, ed.helpFileName, f)) {
    ShowFileError(ed);
    return false;
  }
  auto fail = [&](int error) {
    CloseFile(files, f.handle);
    SetFileErrorNumber(files, error);
    ShowFileError(ed);
    return false;
  };
  if (f.check == HelpCheck::kOpenFailed) return fail(FileErrorNumber(files));
  if (f.check != HelpCheck::kOk) {
    ed.damagedScreen = 0;
    return fail(kErrorDamaged);
  }
  // Another program changed the file: its table is the one to read by.
  if (!(f.identity == ed.fileIdentity) || f.table.screens != ed.fileTable) TakeTable(ed, f);
  if (s < 1 || s > f.table.count) return fail(62);
  HelpScreen screen;
  const HelpCheck read = ReadHelpScreen(files, f.handle, f.table, s, kMaxLinks, screen);
  const ScreenEntry& entry = f.table.screens[static_cast<size_t>(s - 1)];
  // A read that failed for a reason other than the file's end is no damage.
  if (read == HelpCheck::kDataShort && FileError(files) && FileErrorNumber(files) != 62)
    return fail(FileErrorNumber(files));
  bool sound = read == HelpCheck::kOk && screen.height <= kMaxScreenRows &&
               screen.width <= kMaxScreenCols;
  if (sound && entry.linkBytes != 0) {
    std::vector<uint8_t> block;
    const int64_t at = ScreenDataOffset(f.table, s) + entry.imageLength;
    if (!ReadRange(files, f.handle, at, at + entry.linkBytes, block))
      return fail(FileErrorNumber(files));
    sound = LinkBlockParses(block.data(), block.size(), screen.height, screen.width);
  }
  CloseFile(files, f.handle);
  SetFileErrorNumber(files, 0);
  ed.links = sound ? screen.links : std::vector<LinkEntry>{};
  ClearEditArea(ed);
  if (read == HelpCheck::kOk && screen.height <= kMaxScreenRows && screen.width <= kMaxScreenCols) {
    Rect r = ImageRect(ed, s);
    UnpackImage(ed.con, r.top, r.left, r.bottom, r.right, screen.image.data(), screen.image.size(),
                false, nullptr);
  }
  ed.unreadableScreen = sound ? 0 : s;
  int request = kUndoCanUndo;
  UndoStep(ed, request, 0);
  if (!sound) {
    // Shown for what it is, and never stored: a store would make the damage
    // permanent.
    ed.damagedScreen = s;
    ShowMessage(ed, DamageText(s));
  }
  return true;
}

bool StoreScreen(Editor& ed, int s) {
  Files& files = ed.files;
  SetCursorVisible(ed.con, false);
  ScreenEntry& entry = ed.screens[static_cast<size_t>(s)];
  if (ed.unreadableScreen == s && !ed.helpFileName.empty()) {
    if (!ed.changed) {
      SetFileErrorNumber(files, 0);
      return true;
    }
    ed.damagedScreen = s;
    SetFileErrorNumber(files, kErrorDamaged);
    ShowFileError(ed);
    return false;
  }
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
