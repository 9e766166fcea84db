/*
 * Brings a picture from a text, ANSI, BSAVE or binary file onto the current screen. ImportKey
 * checks that the screen may be replaced, then ImportScreen saves the display, has a file chosen
 * and hands it to RunImport, which loops over the type dialog until a picture is accepted or
 * cancelled. The importers report through Outcome, and a failed read leaves its error number in
 * the file layer for RunImport to show. Enter keeps the picture and marks the document changed;
 * otherwise the saved display is put back.
 */
#include "editor/screen_import.h"

#include <algorithm>
#include <vector>

#include "editor/ansi_console.h"
#include "editor/command_table.h"
#include "editor/context_help.h"
#include "editor/file_dialog.h"
#include "editor/screen_library.h"
#include "editor/text_browser.h"
#include "editor/undo.h"
#include "editor/window_stack.h"

namespace {

constexpr char kBullet = 7;
// The cell between the brackets of the "( )" texts, which start at column 33.
constexpr int kBulletCol = 34;
constexpr int kBlankImageBytes = 6;  // attribute code, run code, count, blank

struct DialogText {
  int row, col;
  const char* text;
};

// The file types stand on rows 6 to 9, and the dialog uses the kImport values themselves as rows.
// Moving these lines means changing those values too.
constexpr DialogText kDialogTexts[] = {
    {4, 32, "  SCREEN IMPORT  "},
    {6, 20, "File Type:   (\x07) ASCII text file"},
    {7, 33, "( ) ANSI screen file"},
    {8, 33, "( ) Basic BSAVE screen file"},
    {9, 33, "( ) Binary screen file"},
    {11, 33, "<ESC> - Cancel"},
    {13, 19, "Use these keys when for viewing import:"},
    {14, 20, "Enter       - IMPORT what is shown onscreen"},
    {15, 20, "ESC         - Cancel IMPORT of this file"},
    {17, 19, "These keys are available for ASCII viewing:"},
    {19, 20, "Pgup/Pgdown - Display previous/next screen"},
    {20, 20, "Left/Right  - Move file a colunm at a time"},
    {21, 19, " Up/Down     - Move file a line at a time"},
};

std::string BrowseErrorText(int result) {
  switch (result) {
    case kBrowseLongLine:
      return "Line longer than 80 columns.";
    case kBrowseNoMemory:
      return "Insuffencent memory for ASCII file browsing.";
    default:
      return "Error accessing file.";
  }
}

void OpenImportWindow(Editor& ed) { OpenWindow(ed, 3, 13, 22, 69, kDialogAttr, kDialogAttr); }

void DrawDialog(Editor& ed) {
  OpenImportWindow(ed);
  for (const DialogText& t : kDialogTexts) PrintAt(ed.con, t.text, t.row, t.col, kDialogAttr);
  // 1 + 55 + 1 cells span columns 13 to 69, the full width of the window.
  std::string divider(1, static_cast<char>(199));
  divider.append(55, static_cast<char>(196));
  divider += static_cast<char>(182);
  PrintAt(ed.con, divider, 12, 13, kDialogAttr);
}

// The message of a failed open or read, drawn over the dialog's inside.
void ShowFileProblem(Editor& ed, int errorNumber) {
  Console& con = ed.con;
  std::string text = ErrorMessage(errorNumber);
  FillRect(con, 4, 14, 19, 68, kDialogAttr, ' ');
  // Column 41 is the middle of the window (13 to 69), so a text of 20 characters starts at 31.
  PrintAt(con, text, 10, 41 - static_cast<int>(text.size()) / 2, kDialogAttr);
  PrintAt(con, "Press any key to continue.", 12, 29, kDialogAttr);
  ShowMouse(con);
  WaitKeyOrClick(con);
  HideMouse(con);
}

void MoveBullet(Console& con, int& selected, int to) {
  PutCell(con, selected, kBulletCol, ' ', kDialogAttr);
  selected = to;
  PutCell(con, selected, kBulletCol, kBullet, kDialogAttr);
}

// Runs the SCREEN IMPORT dialog; its window stays open. Returns the chosen
// type, or 0 for Esc.
int ChooseType(Editor& ed) {
  Console& con = ed.con;
  DrawDialog(ed);
  // Type and display row in one: the bullet is drawn on row selected, and a clicked row becomes
  // the type directly.
  int selected = kImportAscii;
  for (;;) {
    PutCell(con, selected, kBulletCol, kBullet, kDialogAttr);
    SetCursor(con, selected, kBulletCol);
    SetCursorVisible(con, false);
    // The pointer is shown only during the wait, so that the drawing below happens with it hidden.
    ShowMouse(con);
    KeyOrClick k = WaitKeyOrClick(con);
    HideMouse(con);
    switch (k.code) {
      case kKeyEnter:
        return selected;
      case kKeyEsc:
        return 0;
      case kKeyF1:
      case kClickRight:
        ShowContextHelp(ed, CommandHelp(kCmdImport));
        break;
      case kKeyLeft:
      case kKeyUp:
      case kKeyShiftTab:
        // Wraps from the first type to the last; the keys for the other direction wrap the
        // opposite way.
        MoveBullet(con, selected, selected == kImportAscii ? kImportBinary : selected - 1);
        break;
      case kKeyRight:
      case kKeyDown:
      case kKeyTab:
        MoveBullet(con, selected, selected == kImportBinary ? kImportAscii : selected + 1);
        break;
      case kClickLeft:
        // A click on the brackets both selects and accepts, unlike the arrow keys, which need
        // Enter.
        if (k.row >= kImportAscii && k.row <= kImportBinary && k.col >= 32 && k.col <= 35) {
          MoveBullet(con, selected, k.row);
          return selected;
        }
        if (k.row == 11 && k.col >= 33 && k.col <= 37) return 0;
        break;
      default:
        break;
    }
  }
}

// Reads count bytes from the start of the file at offset; false on error.
bool ReadBytes(Files& files, int handle, int64_t offset, long count, std::vector<uint8_t>& out) {
  // Sized and zeroed first, so out has a defined content whatever is read. A count of 0 or less
  // gives an empty vector and counts as success when the seek works.
  out.assign(static_cast<size_t>(std::max(0L, count)), 0);
  SeekFile(files, handle, offset);
  if (!FileError(files) && count > 0) ReadFile(files, handle, out.data(), count);
  return !FileError(files);
}

// The display's cells as the PC's display memory: character byte, then
// attribute byte, 80 cells a row from row 1.
void PutDisplayMemory(Console& con, int rows, const std::vector<uint8_t>& bytes) {
  // Bytes beyond the display are ignored: 25 rows take 4000 at most. A short file leaves the
  // remaining cells as they were.
  size_t limit = std::min(bytes.size(), static_cast<size_t>(rows * 160));
  for (size_t i = 0; i < limit; ++i) {
    size_t cell = i / 2;
    uint16_t& c = con.cells[cell];
    // Even bytes set the character and odd ones the attribute, each keeping the other half. Bytes
    // 160 and 161 make cell 80, the first of row 2. A file of odd length ends with a new character
    // in the old attribute.
    c = (i % 2 == 0) ? MakeCell(bytes[i], CellAttr(c)) : MakeCell(CellChar(c), bytes[i]);
  }
}

int WaitEnterOrEsc(Console& con) {
  for (;;) {
    int key = PollKey(con);
    if (key == kKeyEnter || key == kKeyEsc) {
      // Clicks made while the picture was shown are dropped, so they do not act on what comes
      // next.
      FlushMouseClicks(con);
      return key;
    }
    // Waits only when no key was pending; after some other key the next one is polled at once.
    if (key == 0) WaitForInput(con);
  }
}

// kAgain means the read failed and the type dialog should return; the error number must still be
// set in the file layer then.
enum class Outcome { kEnter, kEsc, kAgain };

// Reads the picture of a display-memory file (BSAVE or binary) and puts it
// on the display, one undo step before it.
Outcome ImportMemoryFile(Editor& ed, int screen, int handle, int type) {
  Files& files = ed.files;
  int64_t length = FileLength(files, handle);
  std::vector<uint8_t> bytes;
  bool ok = !FileError(files);
  if (ok) {
    int64_t from = type == kImportBsave ? kBsaveHeaderBytes : 0;
    // The count never goes below 0 or above one display, so a file shorter than the BSAVE header
    // gives no bytes and a longer one is cut.
    int64_t count = std::clamp<int64_t>(length - from, 0, ed.con.rows * 160);
    ok = ReadBytes(files, handle, from, static_cast<long>(count), bytes);
  }
  // Taken before the close, which may set a number of its own, and put back below for RunImport's
  // message.
  int error = FileErrorNumber(files);
  CloseFile(files, handle);
  if (!ok) {
    SetFileErrorNumber(files, error);
    return Outcome::kAgain;
  }
  // Comes after the read, so a failed file leaves no undo step, and before the cells change, so
  // the step holds the old picture.
  RecordUndo(ed, screen);
  PutDisplayMemory(ed.con, ed.con.rows, bytes);
  return WaitEnterOrEsc(ed.con) == kKeyEnter ? Outcome::kEnter : Outcome::kEsc;
}

Outcome ImportAnsiFile(Editor& ed, int screen, int handle, const std::string& path) {
  Files& files = ed.files;
  // PlayAnsiFile opens the path itself; this handle has only shown that the file can be opened.
  CloseFile(files, handle);
  CellBuffer cells;
  // The file is played into this copy of the display, so a read error midway leaves the visible
  // screen alone.
  SaveRect(ed.con, 1, 1, ed.con.rows, kAnsiCols, cells);
  if (!PlayAnsiFile(files, path, ed.con.rows, cells)) return Outcome::kAgain;
  SetCursor(ed.con, 1, 1);
  RecordUndo(ed, screen);
  RestoreRect(ed.con, 1, 1, ed.con.rows, kAnsiCols, cells);
  return WaitEnterOrEsc(ed.con) == kKeyEnter ? Outcome::kEnter : Outcome::kEsc;
}

Outcome ImportAsciiFile(Editor& ed, int handle, const std::string& path) {
  CloseFile(ed.files, handle);
  int result = Browse(ed.con, ed.files, ed.attr, path);
  if (result == kBrowseEnter) return Outcome::kEnter;
  // Browsing errors are negative. They are shown here and end the import like Esc, with no return
  // to the type dialog.
  if (result < 0) MessageBox(ed, BrowseErrorText(result));
  return Outcome::kEsc;
}

// The dialog, the open and the import of one type, again after each open
// or read error; true when the picture is kept.
bool RunImport(Editor& ed, int screen, const std::string& path) {
  Console& con = ed.con;
  Files& files = ed.files;
  for (;;) {
    int type = ChooseType(ed);
    if (type == 0) {
      CloseWindow(ed);
      return false;
    }
    SetCursor(con, 1, 1);
    SetCursorVisible(con, false);
    int handle = OpenFile(files, path, OpenMode::kRead);
    if (FileError(files)) {
      // Drawn while the dialog is still open, as the message uses its window; the next pass opens
      // a new one.
      ShowFileProblem(ed, FileErrorNumber(files));
      CloseWindow(ed);
      continue;
    }
    // The dialog must be gone before an importer runs, since the importers save or draw on the
    // display under it.
    CloseWindow(ed);
    Outcome outcome = Outcome::kEsc;
    if (type == kImportAscii)
      outcome = ImportAsciiFile(ed, handle, path);
    else if (type == kImportAnsi)
      outcome = ImportAnsiFile(ed, screen, handle, path);
    else
      outcome = ImportMemoryFile(ed, screen, handle, type);
    if (outcome != Outcome::kAgain) return outcome == Outcome::kEnter;
    // A read error is shown in the dialog's place, in a window of its own so
    // that the message never becomes part of the screen.
    OpenImportWindow(ed);
    ShowFileProblem(ed, FileErrorNumber(files));
    CloseWindow(ed);
  }
}

// The file to import: false when none was chosen.
bool ChooseFile(Editor& ed, std::string& path) {
  // An empty name is a cancel. kFileDialogError1 ends the choice after its message, while
  // kFileDialogError offers the dialog again.
  for (;;) {
    std::string directory;
    std::string pattern = "*.*";
    std::string name = SelectFile(ed, directory, pattern, "Import Screen File");
    if (name.empty()) return false;
    if (name == kFileDialogError1) {
      MessageBox(ed, ErrorMessage(71));
      return false;
    }
    if (name == kFileDialogError) {
      MessageBox(ed, ErrorMessage(FileErrorNumber(ed.files)));
      continue;
    }
    // Joined with no separator, so a directory that is not empty has to end in one.
    path = directory + name;
    return true;
  }
}

}  // namespace

bool PlayAnsiFile(Files& files, const std::string& path, int rows, CellBuffer& cells) {
  AnsiConsole ansi;
  AnsiStart(ansi, cells, rows);
  int handle = OpenFile(files, path, OpenMode::kRead);
  if (FileError(files)) return false;
  int64_t length = FileLength(files, handle);
  std::vector<uint8_t> piece;
  bool ok = !FileError(files);
  // Reads in pieces that one AnsiConsole takes in file order, and ends early once it has stopped.
  // An empty file reads nothing and succeeds.
  for (int64_t done = 0; ok && done < length && !ansi.stopped;) {
    long count = static_cast<long>(std::min<int64_t>(length - done, kAnsiReadBytes));
    piece.resize(static_cast<size_t>(count));
    // A short read counts as a failure, even without an error number.
    ok = ReadFile(files, handle, piece.data(), count) == count && !FileError(files);
    if (!ok) break;
    // 254 and 255 are codes of the packed image: they arrive as blanks.
    std::replace_if(piece.begin(), piece.end(), [](uint8_t b) { return b >= 254; }, ' ');
    AnsiFeed(ansi, piece.data(), piece.size());
    done += count;
  }
  int error = FileErrorNumber(files);
  CloseFile(files, handle);
  if (!ok) {
    SetFileErrorNumber(files, error);
    return false;
  }
  // The result is handed over only after success.
  cells = ansi.cells;
  return true;
}

bool ImportAllowed(const Editor& ed) {
  // A copy of the file layer: asking must not disturb the editor's error number.
  Files files = ed.files;
  // Stays 0 when there is no named file or its count cannot be read; the screen is then judged as
  // one not stored yet.
  int stored = 0;
  if (!ed.helpFileName.empty()) {
    int handle = OpenFile(files, ed.helpFileName, OpenMode::kRead);
    if (!FileError(files)) {
      uint8_t count = 0;
      SeekFile(files, handle, 3);
      if (!FileError(files)) ReadFile(files, handle, &count, 1);
      if (!FileError(files)) stored = count;
      CloseFile(files, handle);
    }
  }
  // Equal counts mean that the current screen is in the file. It may be replaced only if its
  // stored image is the short blank form and nothing is unsaved.
  if (stored != 0 && stored == ed.screenCount) {
    const ScreenEntry& entry = ed.screens[static_cast<size_t>(ed.current)];
    if (entry.imageLength != kBlankImageBytes) return false;
    // Screen data starts after the header and the table, with each image followed by its links.
    // For screen 3 the loop adds both lengths of screens 1 and 2, which relies on the data lying
    // in screen order.
    uint32_t offset = kHeaderBytes + kScreenEntryBytes * static_cast<uint32_t>(stored);
    for (int i = 1; i < ed.current; ++i)
      offset += ed.screens[static_cast<size_t>(i)].imageLength +
                ed.screens[static_cast<size_t>(i)].linkBytes;
    uint8_t image[kBlankImageBytes] = {};
    SetFileErrorNumber(files, 0);
    int handle = OpenFile(files, ed.helpFileName, OpenMode::kRead);
    if (FileError(files)) return false;
    SeekFile(files, handle, offset);
    if (!FileError(files)) ReadFile(files, handle, image, kBlankImageBytes);
    bool readOk = !FileError(files);
    CloseFile(files, handle);
    return readOk && image[kBlankImageBytes - 1] == ' ' && !ed.changed;
  }
  return ed.width == 80 && !ed.changed;
}

void ImportScreen(Editor& ed, int screen) {
  Console& con = ed.con;
  CursorState cursor = SaveCursor(con);
  SetCursorVisible(con, false);
  CellBuffer entry;
  // All 80 columns, whatever the editing width: every importer writes them,
  // and a cancel must leave nothing behind beside a 40-column screen.
  SaveRect(con, 1, 1, ed.con.rows, kAnsiCols, entry);
  std::string path;
  // Nothing has been imported at this point, so the cursor is all that is put back.
  if (!ChooseFile(ed, path)) {
    RestoreCursor(con, cursor);
    return;
  }
  bool kept = RunImport(ed, screen, path);
  if (kept) {
    ed.changed = true;
  } else {
    RestoreRect(con, 1, 1, ed.con.rows, kAnsiCols, entry);
    // ImportKey starts an import only with no unsaved changes, so clearing the flag returns to
    // that state.
    ed.changed = false;
  }
  RestoreCursor(con, cursor);
  SetCursorVisible(con, true);
  // Codes 254 and 255 have a meaning in packed images, so they become character 0 with their
  // attribute kept. ANSI files were cleaned while being read, but display-memory bytes arrive
  // unfiltered.
  for (uint16_t& cell : con.cells)
    if (CellChar(cell) >= 254) cell = MakeCell(0, CellAttr(cell));
}

void ImportKey(Editor& ed) {
  // A refused import does nothing and shows no message.
  if (ImportAllowed(ed)) ImportScreen(ed, ed.current);
}
