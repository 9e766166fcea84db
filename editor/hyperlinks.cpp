/*
 * Lets the author lay a link over text on the edited screen, retarget a link, or try the links
 * out. Adding and retargeting both read the link's text off the display, pass it in quotes to the
 * same screen grid, and turn the chosen entry number into a screen number. They work on the shared
 * editor state: the link table, the cursor, the current screen and the changed flag. That flag
 * ties them to the test command, which stores a changed screen before the viewer starts.
 */
#include "editor/hyperlinks.h"

#include <algorithm>
#include <cctype>

#include "editor/command_table.h"
#include "editor/context_help.h"
#include "editor/help_file_storage.h"
#include "editor/link_table.h"
#include "editor/list_picker.h"
#include "editor/screen_library.h"
#include "editor/screen_picker.h"
#include "editor/undo.h"
#include "editor/window_stack.h"

namespace {

constexpr int kPickerAttr = kDialogAttr;
// The columns inside the picker's frame.
constexpr int kCaptionFirst = 3;
constexpr int kCaptionLast = 77;

constexpr GridPrompts kWithMouse = {
    "Please use the mouse or arrow keys to select a screen to link with:", 6,
    "Double click or <ENTER> to accept       <ESC> to exit", 11};
constexpr GridPrompts kWithoutMouse = {
    "     Please use the arrow keys to select a screen to link with:", 6,
    "        ENTER to accept              ESC to abort    ", 12};

constexpr const char* kNoMoreLinks = "No more hyperlinks allowed";
constexpr const char* kOnALink = "Pre-defined hyperlink";
constexpr const char* kNoRoom = "Can not place a link here";

// F1 in the link dialogs.
void ShowLinkHelp(Editor& ed, int helpScreen) { ShowContextHelp(ed, helpScreen); }

// Tries the pattern at each offset of the text. Just the text is upper-cased here, so the pattern
// must come in upper case already: a lower-case letter in it would never match.
bool ContainsPattern(const std::string& text, const std::string& pattern) {
  if (pattern.size() > text.size()) return false;
  for (size_t at = 0; at + pattern.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < pattern.size() &&
           (pattern[i] == '?' ||
            std::toupper(static_cast<unsigned char>(text[at + i])) == pattern[i]))
      ++i;
    if (i == pattern.size()) return true;
  }
  return false;
}

// Waits between polls, so a key of 0 means "nothing yet" and never reaches the caller.
int KeyOf(Console& con) {
  for (;;) {
    int key = PollKey(con);
    if (key != 0) return key;
    WaitForInput(con);
  }
}

}  // namespace

// The loop stops one short of the screen count because the current screen is left out: with 5
// screens and screen 3 current, entries 1 to 4 stand for screens 1, 2, 4 and 5.
std::vector<std::string> TargetListEntries(const Editor& ed, int current) {
  std::vector<std::string> entries;
  for (int i = 1; i < ed.screenCount; ++i)
    entries.push_back(ScreenPickerEntry(ed, TargetScreen(i, current)));
  return entries;
}

int PreselectedEntry(const std::vector<std::string>& entries, const std::string& caption) {
  if (caption.size() < 2) return 0;
  // Drops the first and last character unseen, so callers must pass the text in quotes.
  std::string text = caption.substr(1, caption.size() - 2);
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.size() <= 2) return 0;
  for (size_t i = 0; i < entries.size(); ++i)
    if (ContainsPattern(entries[i], text)) return static_cast<int>(i) + 1;
  return 0;
}

int PickLinkTarget(Editor& ed, int current, const std::string& caption, int helpScreen) {
  Console& con = ed.con;
  std::vector<std::string> entries = TargetListEntries(ed, current);
  int selected = 1;
  int top = 1;
  if (int e = PreselectedEntry(entries, caption); e > 0) {
    selected = e;
    // Entries fill columns of 15. Entry 50 gives 49 / 15 = 3, so top becomes 45 - 29 = 16 and the
    // columns start at 16, 31 and 46. Up to entry 45 the list stays at the top.
    if ((e - 1) / 15 > 2) top = 15 * ((e - 1) / 15) - 29;  // the match shows in the third column
  }

  SetCursorVisible(con, false);
  OpenScreenGridWindow(ed, 24, 6, kWithMouse, kWithoutMouse);
  // However long the link text, the caption stays inside the frame: a
  // caption reaching column 1 would write into the image beside the window.
  std::string shown = caption.substr(0, kCaptionLast - kCaptionFirst + 1);
  // At width 80 a full 75-character caption would centre to column 2; the lower bound moves it to
  // 3, so it ends exactly on column 77.
  int captionCol = std::max(kCaptionFirst, (ed.width - static_cast<int>(shown.size())) / 2);
  PrintAt(con, shown, 5, captionCol, kPickerAttr);
  ShowMouse(con);

  const ListLayout layout = ScreenGridLayout(7);

  GridClicks clicks;
  clicks.promptRow = 23;
  clicks.escFirst = 51;
  clicks.escLast = 55;
  clicks.leftUpTo = 3;
  int key = RunScreenGrid(ed, entries, selected, top, layout, clicks, helpScreen);

  HideMouse(con);
  CloseWindow(ed);
  // With no other screen there is nothing to link to, whatever the key.
  return key == kKeyEsc || entries.empty() ? -1 : selected;
}

void AddLink(Editor& ed) {
  const int current = ed.current;
  Console& con = ed.con;
  if (ed.screenCount <= 1) return;
  if (static_cast<int>(ed.links.size()) >= kMaxLinks) {
    MessageBox(ed, kNoMoreLinks);
    return;
  }
  const int row = ed.cursorRow;
  const int col = ed.cursorCol;
  const Rect image = ImageRect(ed, current);
  if (LinkAtCursor(ed, current) != 0) {
    MessageBox(ed, kOnALink);
    return;
  }
  // The link may reach up to the column before the next link on the row.
  int limit = ed.width;
  for (const LinkEntry& l : ed.links) {
    Span s = LinkSpan(ed, l, current);
    if (s.row == row && s.left > col && s.left < limit) limit = s.left - 1;
  }
  // The shortest link takes three cells: opening marker, one character, closing marker.
  if (limit < col + 2) {
    MessageBox(ed, kNoRoom);
    return;
  }
  // With the cursor in column 5 the closing marker gets no further than column 73, which leaves 67
  // characters between the markers.
  limit = std::min(limit, col + kLinkMaxText + 1);

  const int keptChar = CellAt(con, row, col, false);
  const int keptAttr = CellAt(con, row, col, true);
  auto putBack = [&] {
    PutCell(con, row, col, static_cast<uint8_t>(keptChar), static_cast<uint8_t>(keptAttr));
  };
  const auto markerAttr = static_cast<uint8_t>(ed.attr);
  PutCell(con, row, col, kLinkOpenMarker, markerAttr);

  CursorState cursor = SaveCursor(con);
  SetCursorVisible(con, true);
  // e is the column the closing marker will take. While stretching, just the cursor shows it; the
  // marker is drawn after a target is picked.
  int e = col + 2;
  for (bool stretching = true; stretching;) {
    SetCursor(con, row, e);
    switch (KeyOf(con)) {
      case kKeyLeft:
        if (e > col + 2) --e;
        break;
      case kKeyRight:
        if (e < ed.width && e < limit) ++e;
        break;
      case kKeyF1:
        ShowLinkHelp(ed, CommandHelp(kCmdAddLink));
        break;
      case kKeyEsc:
        putBack();
        RestoreCursor(con, cursor);
        return;
      case kKeyEnter:
        stretching = false;
        break;
      default:
        break;
    }
  }
  RestoreCursor(con, cursor);

  putBack();
  PutCell(con, row, col, kLinkOpenMarker, markerAttr);
  // The text lies strictly between the markers: col 10 and e 15 give the 4 characters in columns
  // 11 to 14.
  std::string text(static_cast<size_t>(e - col - 1), ' ');
  ReadScreenText(con, row, col + 1, text);
  int entry = PickLinkTarget(ed, current, "\"" + text + "\"", CommandHelp(kCmdAddLink));
  // The step is recorded with the cell as it was, so that undo takes the
  // whole link back, opening marker included.
  putBack();
  if (entry < 0) return;

  // Must come before the markers and the table entry, or the undo step would already hold part of
  // the link.
  RecordUndo(ed, current);
  PutCell(con, row, col, kLinkOpenMarker, markerAttr);
  PutCell(con, row, e, kLinkCloseMarker, markerAttr);
  LinkEntry link;
  // Link positions count from 1 within the image and cover the text without its markers. With the
  // image's left edge at 11, col 20 and e 25 give startCol 11 and endCol 14.
  link.row = static_cast<int16_t>(row - image.top + 1);
  link.startCol = static_cast<int16_t>(col - image.left + 2);
  link.endCol = static_cast<int16_t>(e - image.left);
  link.target = static_cast<int16_t>(TargetScreen(entry, current));
  InsertLink(ed.links, link);  // the table had room: a full one was refused above
  ed.changed = true;
}

void ChangeLinkedScreen(Editor& ed) {
  const int current = ed.current;
  int k = LinkAtCursor(ed, current);
  if (k == 0) return;
  // A reference into the table, held while the picker runs: nothing may insert or remove links
  // before the target is set.
  LinkEntry& link = ed.links[static_cast<size_t>(k - 1)];
  // The screen is shown centred: at display width 80 a 60-wide screen has offset 10, so startCol 5
  // is read from column 15.
  int offset = (ed.width - ed.screens[static_cast<size_t>(current)].Width()) / 2;
  std::string text(static_cast<size_t>(std::max(0, link.endCol - link.startCol + 1)), ' ');
  ReadScreenText(ed.con, ed.cursorRow, link.startCol + offset, text);
  int entry = PickLinkTarget(ed, current, "\"" + text + "\"", CommandHelp(kCmdChangeLinkedScreen));
  if (entry < 0) return;
  link.target = static_cast<int16_t>(TargetScreen(entry, current));
  ed.changed = true;
}

void TestLinkOperation(Editor& ed) {
  const int current = ed.current;
  // The viewer is handed the file's name, so edits must be in the file first. A failed store
  // returns before the display is touched.
  if (ed.changed && !StoreScreen(ed, current)) return;
  CellBuffer saved;
  SaveRect(ed.con, 1, 1, ed.con.rows, ed.width, saved);
  ClearEditArea(ed);
  // A copy, so the viewer is not handed the editor's own current screen number.
  int screen = current;
  ViewHelp(ed.con, ed.files, EditorHost(ed), ed.helpFileName, screen, 0, 0, false);
  RestoreRect(ed.con, 1, 1, ed.con.rows, ed.width, saved);
}
