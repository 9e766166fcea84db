/*
 * Lists the numbered titles of the help file's screens on a printer or in a file. PrintListing
 * drives the rest: it asks for the output, readies it (a name and a backup, or a printer check),
 * builds the whole text in memory with ListingText and then sends it in one go. A cancel or
 * failure in the early steps therefore ends the command with no listing written. The file helpers
 * hand failures back as error numbers, 0 meaning success, and PrintListing shows them once its own
 * window is closed.
 */
#include "editor/print_listing.h"

#include <algorithm>

#include "common/console.h"
#include "common/cp437.h"
#include "common/edit_field.h"
#include "common/files.h"
#include "common/print_service.h"
#include "editor/command_table.h"
#include "editor/context_help.h"
#include "editor/help_file_storage.h"
#include "editor/screen_library.h"
#include "editor/window_stack.h"

namespace {

// With the six heading lines of ListingText, a full page comes to 60 lines before its form feed.
constexpr int kEntriesPerColumn = 54;
constexpr int kEntriesPerPage = 2 * kEntriesPerColumn;
constexpr int kNameField = 56;
constexpr const char* kProductTitle = "SCRIBOX Help Screen Editor - Listing of Help Screens";
constexpr const char* kLineEnd = "\r\n";

// Rows of the "Send output to" items: row = 2 x item + 7.
constexpr int ItemRow(int item) { return 2 * item + 7; }
// Undoes ItemRow: rows 9, 11 and 13 give items 1, 2 and 3. Other rows can give numbers outside 1
// to 3, so a remembered row needs a range check.
constexpr int RowItem(int row) { return (row - 7) / 2; }

// hotCol is the display column of the hot character inside the text: "LPT1" starts at column 39,
// so its '1' stands at 42.
struct OutputItem {
  const char* text;
  int hotCol;
  char hot;
};
constexpr OutputItem kItems[] = {{"LPT1", 42, '1'}, {"LPT2", 42, '2'}, {"File", 39, 'F'}};
constexpr int kItemCol = 39;

std::string Hyphens() { return std::string(79, '-') + kLineEnd; }

// Characters of a screen title as a listing shows them.
std::string TitleText(const std::string& title) {
  std::string out;
  // Unsigned, so that codes from 128 up reach the glyph conversion as positive numbers. Each input
  // byte gives one visible character, though perhaps several bytes.
  for (unsigned char c : title) {
    if (c == 0)
      out += ' ';
    else if (c >= 32 && c < 127)
      out += static_cast<char>(c);
    else
      out += Cp437ToUtf8(c);
  }
  return out;
}

// Characters, not bytes: names on disk are UTF-8.
int TextWidth(const std::string& text) { return static_cast<int>(Utf8Length(text)); }

// Changes ASCII letters only. The bytes of longer UTF-8 characters lie outside a to z, so they
// pass through whole.
std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string Number4(int n) {
  std::string digits = std::to_string(n);
  // 7 becomes three blanks and "7". The min keeps the unsigned subtraction from wrapping when a
  // number has more than four digits, which is then written in full.
  return std::string(4 - std::min<size_t>(4, digits.size()), ' ') + digits;
}

void DrawItem(Console& con, int item, bool selected) {
  const OutputItem& it = kItems[item - 1];
  int row = ItemRow(item);
  // Painting the whole bar also recolours the hot character, so that cell must be drawn again
  // afterwards.
  PaintRect(con, row, 34, row, 47, selected ? 7 : kDialogAttr);
  PutCell(con, row, it.hotCol, static_cast<uint8_t>(it.hot), selected ? 15 : kDialogHotAttr);
}

void ShowError(Editor& ed, int error) { MessageBox(ed, ErrorMessage(error)); }

std::string JobTitle(const std::string& helpFileName) {
  size_t slash = helpFileName.rfind('/');
  std::string base = slash == std::string::npos ? helpFileName : helpFileName.substr(slash + 1);
  return base.empty() ? "SCRIBOX listing" : base;
}

// Makes the existing file of that name the ".bak" backup; 0 or the error.
int MakeBackup(Files& files, const std::string& name) {
  const std::string backup = BackupName(name);
  // A name ending in ".bak" is its own backup: it is simply replaced.
  if (backup == name || !FileExists(files, name)) {
    SetFileErrorNumber(files, 0);
    return 0;
  }
  // The old backup goes first to free its name: for "LIST.LST" an existing "LIST.bak" is deleted,
  // then the listing takes that name. If the delete fails, the listing file is still untouched.
  if (FileExists(files, backup)) {
    DeleteFile(files, backup);
    if (FileError(files)) return FileErrorNumber(files);
  }
  RenameFile(files, name, backup);
  return FileErrorNumber(files);
}

// Writes the listing beside the name and renames it into place, so that a
// failure leaves no half listing under the name. 0 or the error.
int WriteListingFile(Files& files, const std::string& name, const std::string& text) {
  std::string temp;
  int handle = CreateTempFile(files, name, temp);
  if (FileError(files)) return FileErrorNumber(files);
  FileStatus status;
  status.mode = NewFileMode(0666);
  WriteFile(files, handle, text.data(), static_cast<long>(text.size()));
  if (FileError(files)) {
    DropCopy(files, handle, temp);
    return FileErrorNumber(files);
  }
  if (!CommitCopy(files, handle, temp, name, status)) {
    // The handle was given to CommitCopy, so -1 is passed here and just the temporary name is left
    // to drop.
    DropCopy(files, -1, temp);
    return FileErrorNumber(files);
  }
  return 0;
}

void OpenPrintingWindow(Editor& ed) {
  OpenWindow(ed, 10, 30, 14, 50, kDialogAttr, kDialogAttr);
  PrintAt(ed.con, "Printing..", 12, 35, kDialogAttr);
  // The work that follows waits for no key, so the window is put on the display now. PrintListing
  // closes it.
  RefreshDisplay(ed.con);
}

}  // namespace

// Entries run down the left column, then down the right. With 120 titles, page 1 holds 1 to 54
// beside 55 to 108, and page 2 holds 109 to 120 on the left alone. No titles give an empty text.
std::string ListingText(const std::vector<std::string>& titles, const std::string& fileName) {
  const int n = static_cast<int>(titles.size());
  std::string name = UpperCase(fileName);
  // A name too long for its field keeps one blank before "Page".
  const int width = TextWidth(name);
  const int pad = width <= kNameField ? kNameField - width : 1;
  std::string out;
  // Tests whether a title is left for this page, so exactly 108 titles make one page and no empty
  // second one.
  for (int page = 1; kEntriesPerPage * (page - 1) < n; ++page) {
    out += Hyphens();
    out += std::string("   ") + kProductTitle + kLineEnd;
    out += "Listing of file " + name + std::string(static_cast<size_t>(pad), ' ') + "Page " +
           std::to_string(page) + kLineEnd;
    out += Hyphens();
    out += "Scrn#   Screen Title" + std::string(21, ' ') + "Scrn#   Screen Title" + kLineEnd;
    out += Hyphens();
    const int first = kEntriesPerPage * (page - 1);
    for (int k = 1; k <= kEntriesPerColumn && first + k <= n; ++k) {
      int left = first + k;
      out += Number4(left) + "    " + TitleText(titles[static_cast<size_t>(left - 1)]);
      // The right column lines up because titles are 20 characters: 4 + 4 + 20 + 13 puts the
      // number after 41 characters, just as the heading has 20 + 21. A shorter title would shift
      // it.
      int right = left + kEntriesPerColumn;
      if (right <= n)
        out += std::string(13, ' ') + Number4(right) + "    " +
               TitleText(titles[static_cast<size_t>(right - 1)]);
      out += kLineEnd;
    }
    out += '\f';
  }
  return out;
}

int SendOutputTo(Editor& ed) {
  Console& con = ed.con;
  HideMouse(con);
  OpenWindow(ed, 6, 25, 17, 56, kDialogAttr, kDialogAttr);
  PrintAt(con, "Send output to", 7, 34, kDialogAttr);
  // 1 + 30 + 1 cells, reaching from column 25 to 56 and so across both window edges.
  const std::string divider = "\xC7" + std::string(30, '\xC4') + "\xB6";
  PrintAt(con, divider, 8, 25, kDialogAttr);
  PrintAt(con, divider, 14, 25, kDialogAttr);
  for (int item = 1; item <= 3; ++item) PrintAt(con, kItems[item - 1].text, ItemRow(item), kItemCol, kDialogAttr);
  const std::string hint = con.mousePresent ? std::string("Click on choice or use \x18/\x19")
                                            : std::string("Use the arrow keys to select");
  PrintAt(con, hint, 15, (80 - static_cast<int>(hint.size())) / 2 + 1, kDialogAttr);
  PrintAt(con, "<ENTER> accept   <ESC> abort", 16, 27, kDialogAttr);
  for (int item = 1; item <= 3; ++item) DrawItem(con, item, false);
  ShowMouse(con);

  // The editor state keeps a row, not an item: 11 selects item 2. A value that is no item's row,
  // such as 0, falls back to the first.
  int selected = RowItem(ed.printRow);
  if (selected < 1 || selected > 3) selected = 1;
  DrawItem(con, selected, true);
  // Negative means no choice yet; 0 cannot serve, as it is kPrintAbort.
  int chosen = -1;
  while (chosen < 0) {
    KeyOrClick k = WaitKeyOrClick(con);
    int key = k.code;
    if (key == kClickLeft) {
      // The item rows react across columns 28 to 53. On row 16 the two column ranges cover the
      // words <ENTER> and <ESC> as printed above, so they must move with that text.
      if ((k.row == 9 || k.row == 11 || k.row == 13) && k.col >= 28 && k.col <= 53)
        chosen = RowItem(k.row);
      else if (k.row == 16 && k.col >= 27 && k.col <= 33)
        chosen = selected;
      else if (k.row == 16 && k.col >= 44 && k.col <= 48)
        chosen = kPrintAbort;
      continue;
    }
    if (key == kKeyF1 || key == kClickRight) {
      ShowContextHelp(ed, CommandHelp(kCmdPrintInfo));
    } else if (key == '1') {
      chosen = kPrintLpt1;
    } else if (key == '2') {
      chosen = kPrintLpt2;
    } else if (key == 'F' || key == 'f') {
      chosen = kPrintFile;
    } else if (key == kKeyEnter) {
      chosen = selected;
    } else if (key == kKeyEsc) {
      chosen = kPrintAbort;
    } else if (key == kKeyUp || key == kKeyDown) {
      DrawItem(con, selected, false);
      selected = key == kKeyUp ? (selected == 1 ? 3 : selected - 1) : (selected == 3 ? 1 : selected + 1);
      DrawItem(con, selected, true);
    }
  }
  // A hot key or click may pick a row that is not highlighted. The bar is moved there and held for
  // two ticks so the user sees the choice. The signed difference keeps the wait right when the
  // tick count wraps.
  if (chosen != kPrintAbort && chosen != selected) {
    DrawItem(con, selected, false);
    selected = chosen;
    DrawItem(con, selected, true);
    const uint32_t until = TickCount(con) + 2;
    while (static_cast<int32_t>(until - TickCount(con)) > 0) IdleUntil(con, until);
  }
  // Stored after an abort too, so the next dialog opens on the row last highlighted.
  ed.printRow = ItemRow(selected);
  FlushMouseClicks(con);
  HideMouse(con);
  CloseWindow(ed);
  return chosen;
}

bool AskListingName(Editor& ed, std::string& name) {
  Console& con = ed.con;
  OpenWindow(ed, 10, 25, 16, 56, kDialogAttr, kDialogAttr);
  PrintAt(con, "Name of file to save to?", 12, 29, kDialogAttr);
  // The field is 26 cells wide, columns 28 to 53, and starts out blank.
  std::string text(26, ' ');
  int cursorCol = 28, length = 0;
  const int key =
      EditFieldWithHelp(ed, text, length, 14, 28, cursorCol, CommandHelp(kCmdPrintInfo));
  CloseWindow(ed);
  size_t start = text.find_first_not_of(' ');
  // A blank name would make a hidden ".LST": it counts as Esc.
  if (key == kKeyEsc || length == 0 || start == std::string::npos) return false;
  // Typed in code page 437 cells; names here are UTF-8.
  name = WithDefaultExtension(Cp437TextToUtf8(text.substr(0, static_cast<size_t>(length))), ".LST");
  return true;
}

void PrintListing(Editor& ed) {
  // The dialog hides the pointer once more than it shows it: it is shown
  // first, as the menu leaves it hidden.
  ShowMouse(ed.con);
  int output = SendOutputTo(ed);
  if (output == kPrintAbort) return;
  Files& files = ed.files;
  std::string name;
  if (output == kPrintFile) {
    if (!AskListingName(ed, name)) return;
    // The backup is made before the listing is built, so a name that cannot be backed up stops the
    // command early.
    int error = MakeBackup(files, name);
    if (error != 0) {
      ShowError(ed, error);
      return;
    }
  } else if (!PrinterReady(output)) {
    MessageBox(ed, "Printer not ready");
    return;
  }

  // Screens are numbered from 1 in the table, while the titles vector starts at 0; ListingText
  // makes up for the difference.
  std::vector<std::string> titles;
  for (int s = 1; s <= ed.screenCount; ++s)
    titles.emplace_back(ed.screens[static_cast<size_t>(s)].title.begin(),
                        ed.screens[static_cast<size_t>(s)].title.end());
  const std::string text = ListingText(titles, ed.helpFileName);

  OpenPrintingWindow(ed);
  // A file failure is told by error, a printer failure by printed and reason; the branch not taken
  // leaves its values at success.
  int error = 0;
  std::string reason;
  bool printed = true;
  if (output == kPrintFile)
    error = WriteListingFile(files, name, text);
  else
    printed = PrintText(output, JobTitle(ed.helpFileName), text, reason);
  CloseWindow(ed);
  if (error != 0) {
    // The file the name had comes back from its backup.
    const std::string backup = BackupName(name);
    // Restores only when nothing has the name now. The error is already in its own variable, so
    // these file calls cannot change the message.
    if (backup != name && !FileExists(files, name) && FileExists(files, backup))
      RenameFile(files, backup, name);
    ShowError(ed, error);
  } else if (!printed) {
    MessageBox(ed, reason);
  }
}
