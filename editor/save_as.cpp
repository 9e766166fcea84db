// Save As and the first save of a new help file, with the ".bak" backup.
#include <string>
#include <vector>

#include "common/cp437.h"
#include "common/edit_field.h"
#include "editor/command_table.h"
#include "editor/context_help.h"
#include "editor/file_moves.h"
#include "editor/help_file_storage.h"
#include "editor/editor_state.h"
#include "editor/window_stack.h"

bool HasFileNamePart(const std::string& name) {
  return !name.empty() && name.back() != '/';
}

std::string WithDefaultExtension(const std::string& name, const std::string& extension) {
  size_t slash = name.rfind('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  if (name.find('.', base + 1) == std::string::npos) return name + extension;
  return name;
}

std::string WithHelpExtension(const std::string& name) { return WithDefaultExtension(name, ".hlp"); }

std::string BackupName(const std::string& name) {
  size_t slash = name.rfind('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  // A leading dot names a hidden file; it does not start the extension.
  size_t dot = name.find('.', base + 1);
  return name.substr(0, dot) + ".bak";
}

bool SaveHelpFileTo(Editor& ed, const std::string& name, const std::vector<uint8_t>& data) {
  Files& files = ed.files;
  if (!HasFileNamePart(name)) {
    SetFileErrorNumber(files, 64);
    ShowFileError(ed);
    return false;
  }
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

  // A name ending in ".bak" is its own backup: the file is replaced, with no
  // backup, rather than deleted first and then missed by the rename.
  const bool ownBackup = backup == name || SameFile(files, backup, name);
  if (saveAs && !ownBackup && FileExists(files, name) && SameFile(files, backup, ed.helpFileName)) {
    // The backup would be the open file itself: deleting it would lose the
    // work stored in it, so nothing is saved.
    MessageBox(ed, "Unable to create .BAK file");
    SetFileErrorNumber(files, kErrorRefused);
    return false;
  }
  if (!ownBackup && FileExists(files, name)) {
    if (FileExists(files, backup)) {
      DeleteFile(files, backup);
      if (FileError(files)) {
        int error = FileErrorNumber(files);
        MessageBox(ed, "Unable to create .BAK file");
        SetFileErrorNumber(files, error);
        return false;
      }
    }
    RenameFile(files, name, backup);
    if (FileError(files)) return fail("");
    backedUp = true;
  }

  if (saveAs) {
    const std::string source = ontoOpenFile && backedUp ? backup : ed.helpFileName;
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
    NoteHelpFile(ed);
    return true;
  }

  ScreenEntry& first = ed.screens[1];
  first.dataOffset = static_cast<uint32_t>(HeaderBytes(1));
  int handle = CreateFile(files, name);
  if (FileError(files)) return fail("");
  uint8_t header[kHeaderBytes] = {'V', 'Q', 'M', 1, 0, 0};
  bool ok = WriteAt(files, handle, 0, header, kHeaderBytes) && WriteRecord(files, handle, first, 1) &&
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
  NoteHelpFile(ed);
  return true;
}

bool SaveHelpFileAs(Editor& ed, const std::vector<uint8_t>& data) {
  Console& con = ed.con;
  OpenWindow(ed, 10, 25, 16, 56, kDialogAttr, kDialogAttr);
  PrintAt(con, "Name of screen file to save?", 12, 27, kDialogAttr);
  if (ed.helpFileName.empty()) ed.screenCount = 1;
  std::string text(26, ' ');
  int cursorCol = 28, length = 0;
  const int key = EditFieldWithHelp(ed, text, length, 14, 28, cursorCol, CommandHelp(kCmdSaveAs));
  HideMouse(con);  // the field leaves the pointer shown
  CloseWindow(ed);
  size_t end = text.find_last_not_of(' ');
  // A blank name would make a hidden ".hlp": it counts as a cancel.
  if (key == kKeyEsc || end == std::string::npos) {
    SetFileErrorNumber(ed.files, kErrorRefused);
    return false;
  }
  // Typed in code page 437 cells; names here are UTF-8.
  const std::string name = Cp437TextToUtf8(text.substr(0, end + 1));
  // A name with no file-name part ("sub/") would make a hidden ".hlp" too.
  if (!HasFileNamePart(name)) {
    SetFileErrorNumber(ed.files, 64);
    ShowFileError(ed);
    return false;
  }
  return SaveHelpFileTo(ed, WithHelpExtension(name), data);
}
