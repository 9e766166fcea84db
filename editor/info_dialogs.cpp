#include "editor/info_dialogs.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "common/console.h"
#include "common/cp437.h"
#include "editor/screen_library.h"
#include "editor/window_stack.h"

namespace {

// A horizontal line of each box style between the side junctions of its
// vertical line.
constexpr const char* kBoxStyleSamples[] = {
    "\xC3\xC4\xC4\xC4\xB4",
    "\xCC\xCD\xCD\xCD\xB9",
    "\xC6\xCD\xCD\xCD\xB5",
    "\xC7\xC4\xC4\xC4\xB6",
};

void Separator(Console& con, int row) {
  PrintAt(con, "\xC7" + std::string(44, '\xC4') + "\xB6", row, 18, kDialogAttr);
}

void ExitPrompt(Editor& ed, int row) {
  if (ed.con.mousePresent)
    PrintAt(ed.con, "  Press any key or mouse button to exit", row, 21, kDialogAttr);
  else
    PrintAt(ed.con, "Press any key to exit", row, 30, kDialogAttr);
}

// The code page's own small letters with a capital.
constexpr std::pair<uint8_t, uint8_t> kCapitals[] = {
    {129, 154}, {130, 144}, {132, 142}, {134, 143}, {135, 128}, {145, 146}, {148, 153}, {164, 165},
};

// A UTF-8 name in capitals, as the display shows it.
std::string Upper(const std::string& name) {
  std::string s = Utf8ToCp437Text(name);
  for (char& ch : s) {
    auto c = static_cast<unsigned char>(ch);
    ch = static_cast<char>(std::toupper(c));
    for (const auto& [small, capital] : kCapitals)
      if (c == small) ch = static_cast<char>(capital);
  }
  return s;
}

}  // namespace

void ShowScreenInfo(Editor& ed) {
  const int attr = ed.attr;
  const int current = ed.current;
  Console& con = ed.con;
  SetCursorVisible(con, false);
  OpenWindow(ed, 7, 18, 18, 63, kDialogAttr, kDialogAttr);
  PrintAt(con, "SCREEN INFORMATION", 8, 32, kDialogAttr);
  Separator(con, 9);
  Separator(con, 16);
  // The name fills the row up to the frame at most.
  PrintAt(con,
          ed.helpFileName.empty() ? std::string("This screen is not from a file")
                                  : "From File: " + KeepEnd(Upper(ed.helpFileName), 32),
          10, 20, kDialogAttr);
  PrintAt(con, "Current Screen Title : " + TitleText(ed.screens[static_cast<size_t>(current)]),
          11, 20, kDialogAttr);
  PrintAt(con, "Current Screen Number: " + std::to_string(current), 12, 20, kDialogAttr);
  PrintAt(con, "# of Links in Screen : " + std::to_string(ed.links.size()), 13, 20, kDialogAttr);
  std::string sample =
      ed.boxStyle >= 1 && ed.boxStyle <= 4 ? kBoxStyleSamples[ed.boxStyle - 1] : "";
  PrintAt(con, "Current Box Style    : " + sample, 14, 20, kDialogAttr);
  PrintAt(con, "Current Color        :", 15, 20, kDialogAttr);
  PrintAt(con, "* " + std::to_string(attr) + " *", 15, 43, attr);
  ExitPrompt(ed, 17);
  WaitKeyOrClick(con);
  FlushMouseClicks(con);
  CloseWindow(ed);
  SetCursorVisible(con, true);
}

void ShowLinkInfo(Editor& ed) {
  const int current = ed.current;
  Console& con = ed.con;
  int k = LinkAtCursor(ed, current);
  if (k == 0) return;  // callers offer this only on a link
  const LinkEntry& link = ed.links[static_cast<size_t>(k - 1)];
  OpenWindow(ed, 7, 18, 16, 63, kDialogAttr, kDialogAttr);
  PrintAt(con, "HYPERLINK INFORMATION", 8, 30, kDialogAttr);
  Separator(con, 9);
  Separator(con, 14);
  PrintAt(con, "Link Number        : " + std::to_string(k), 10, 20, kDialogAttr);
  PrintAt(con,
          "Link Length        : " + std::to_string(link.endCol - link.startCol + 3) +
              " Characters",
          11, 20, kDialogAttr);
  PrintAt(con, "Linked Screen #    : " + std::to_string(link.target), 12, 20, kDialogAttr);
  std::string title;
  if (link.target >= 1 && link.target <= kMaxScreens)
    title = TitleText(ed.screens[static_cast<size_t>(link.target)]);
  PrintAt(con, "Linked Screen Title: " + title, 13, 20, kDialogAttr);
  ExitPrompt(ed, 15);
  // A key typed before the dialog opened ends it at once. A press counts
  // even when its release came in with it, which a look at the buttons
  // alone would miss.
  for (int b = 0; b < 3; ++b) MousePressInfo(con, b);
  for (;;) {
    if (PollKey(con) != 0) break;
    if (MouseState(con).buttons != 0) break;
    bool pressed = false;
    for (int b = 0; b < 3; ++b) pressed = MousePressInfo(con, b).count > 0 || pressed;
    if (pressed) break;
    WaitForInput(con);
  }
  FlushMouseClicks(con);
  CloseWindow(ed);
}
