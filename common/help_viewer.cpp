#include "help_viewer.h"

#include <algorithm>
#include <deque>

#include "help_format.h"

const char kHelpFileNotFound[] = "Help file not found";

ViewerHost EditorViewerHost() {
  ViewerHost h;
  h.monochromeTable = true;
  h.flushClicksAtEntry = true;
  return h;
}

ViewerHost ResidentViewerHost() {
  ViewerHost h;
  h.requireSignature = true;
  h.maxLinks = 100;
  h.usePosition = false;
  h.useDisplayOnly = false;
  h.cursorInsideBorder = true;
  h.clickOutsideMoves = true;
  h.clickOnAllReleased = true;
  h.discardClicksAtExit = true;
  h.buzzOnRefusal = true;
  h.cutOneRow = true;
  return h;
}

std::array<uint8_t, 256> ViewerTranslationTable(const ViewerHost& host, int monitorType) {
  std::array<uint8_t, 256> table = IdentityTable();
  if (!host.monochromeTable || monitorType >= 3) return table;
  for (size_t i = 0; i < table.size(); ++i) table[i] = (i & 15) < 8 ? 7 : 15;
  table[112] = 112;
  return table;
}

namespace {

constexpr size_t kHistoryDepth = 64;

// Why the viewer stopped, when it was not the reader's choice.
enum class Stop { kNone, kRefused, kFileError };

struct View {
  View(Console& console, Files& fileLayer, const ViewerHost& policy)
      : con(console), files(fileLayer), host(policy) {}
  Console& con;
  Files& files;
  const ViewerHost& host;
  int handle = -1;
  int rows = 25, cols = 80;
  CellBuffer saved;
  HelpTable table;
  HelpScreen screen;
  std::array<uint8_t, 256> xlat{};
  int wantTop = 0, wantLeft = 0;
  int top = 1, left = 1, bottom = 1, right = 1;
  int curRow = 1, curCol = 1;
  bool leftArmed = false;  // a left press waits for its release
  // Screens left by following a link, newest last, with the cursor there;
  // Backspace returns to them. Kept to kHistoryDepth, the oldest dropped.
  struct Visit {
    int screen, row, col;
  };
  std::deque<Visit> history;
  int shownScreen = 0;     // the screen on display, 0 before the first
  Stop stop = Stop::kNone;
  int error = 0;
};

struct Input {
  int code = 0;
  int row = 0, col = 0;
};

void FileFailure(View& v, int error) {
  v.stop = Stop::kFileError;
  v.error = error != 0 ? error : 62;
}

// A link is kept only when all of it lies inside the image: the cursor never
// goes where the image is not.
bool LinkInsideImage(const LinkEntry& l, int height, int width) {
  return l.row >= 1 && l.row <= height && l.startCol >= 1 && l.startCol <= l.endCol &&
         l.endCol <= width;
}

int LinkRow(const View& v, const LinkEntry& l) { return v.top + l.row - 1; }
int LinkFirst(const View& v, const LinkEntry& l) { return v.left + l.startCol - 1; }
int LinkLast(const View& v, const LinkEntry& l) { return v.left + l.endCol - 1; }

void PlaceCursor(View& v) {
  SetCursor(v.con, v.curRow, v.curCol);
  SetCursorVisible(v.con, !v.screen.links.empty());
}

void GoToLink(View& v, int index) {
  const LinkEntry& l = v.screen.links[static_cast<size_t>(index)];
  v.curRow = LinkRow(v, l);
  v.curCol = LinkFirst(v, l);
  PlaceCursor(v);
}

// Reads and draws screen s; false when the viewer must stop.
bool ShowScreen(View& v, int s) {
  if (s < 1 || s > v.table.count) {
    v.stop = Stop::kRefused;
    return false;
  }
  HelpCheck check = ReadHelpScreen(v.files, v.handle, v.table, s, v.host.maxLinks, v.screen);
  if (check == HelpCheck::kBadSize || check == HelpCheck::kNoSuchScreen) {
    v.stop = Stop::kRefused;
    return false;
  }
  if (check != HelpCheck::kOk) {
    FileFailure(v, FileErrorNumber(v.files));
    return false;
  }
  int h = v.screen.height, w = v.screen.width;
  bool cut = v.host.cutOneRow && h == v.rows + 1;
  if ((h > v.rows && !cut) || w > v.cols) {
    v.stop = Stop::kRefused;
    return false;
  }
  std::erase_if(v.screen.links, [&](const LinkEntry& l) { return !LinkInsideImage(l, h, w) || (cut && l.row == h); });

  v.top = v.wantTop > 0 ? v.wantTop : (v.rows - h) / 2 + 1;
  v.left = v.wantLeft > 0 ? v.wantLeft : (v.cols - w) / 2 + 1;
  if (v.top + h - 1 > v.rows) v.top = cut ? 1 : v.rows - h + 1;
  if (v.left + w - 1 > v.cols) v.left = v.cols - w + 1;
  v.bottom = v.top + h - 1;
  v.right = v.left + w - 1;

  HideMouse(v.con);
  RestoreRect(v.con, 1, 1, v.rows, v.cols, v.saved);
  // Unpacked whole: the row below the display is dropped cell by cell.
  UnpackImage(v.con, v.top, v.left, v.bottom, v.right, v.screen.image.data(),
              v.screen.image.size(), true, v.xlat.data());
  ShowMouse(v.con);
  if (cut) v.bottom = v.rows;

  v.shownScreen = s;
  v.curRow = v.top;
  v.curCol = v.left;
  if (v.screen.links.empty())
    PlaceCursor(v);
  else
    GoToLink(v, 0);
  return true;
}

// The cells the arrows may reach.
void CursorArea(const View& v, int& row1, int& col1, int& row2, int& col2) {
  row1 = v.top, col1 = v.left, row2 = v.bottom, col2 = v.right;
  if (v.host.cursorInsideBorder && v.bottom - v.top >= 2 && v.right - v.left >= 2) {
    ++row1, ++col1, --row2, --col2;
  }
}

void MoveCursor(View& v, int dRow, int dCol) {
  int row1, col1, row2, col2;
  CursorArea(v, row1, col1, row2, col2);
  v.curRow = std::clamp(v.curRow + dRow, row1, row2);
  v.curCol = std::clamp(v.curCol + dCol, col1, col2);
  PlaceCursor(v);
}

// Next (forward) or previous link in reading order from the cursor; ties keep
// the link that comes first in the table.
void StepLink(View& v, bool forward) {
  const auto& links = v.screen.links;
  if (links.empty()) return;
  int best = -1;
  for (size_t i = 0; i < links.size(); ++i) {
    int row = LinkRow(v, links[i]), col = LinkFirst(v, links[i]);
    bool ahead = forward ? (row == v.curRow && col > v.curCol) || row > v.curRow
                         : (row == v.curRow && col < v.curCol) || row < v.curRow;
    if (!ahead) continue;
    if (best >= 0) {
      int bRow = LinkRow(v, links[static_cast<size_t>(best)]);
      int bCol = LinkFirst(v, links[static_cast<size_t>(best)]);
      bool better = forward ? row < bRow || (row == bRow && col < bCol)
                            : row > bRow || (row == bRow && col > bCol);
      if (!better) continue;
    }
    best = static_cast<int>(i);
  }
  if (best < 0) best = forward ? 0 : static_cast<int>(links.size()) - 1;
  GoToLink(v, best);
}

// Follows the link under the cursor; false when the viewer must stop.
bool FollowLink(View& v) {
  const auto& links = v.screen.links;
  int found = -1;
  for (size_t i = 0; i < links.size(); ++i)
    if (LinkRow(v, links[i]) == v.curRow && LinkFirst(v, links[i]) <= v.curCol &&
        v.curCol <= LinkLast(v, links[i]))
      found = static_cast<int>(i);
  if (found < 0) return true;
  v.history.push_back({v.shownScreen, v.curRow, v.curCol});
  if (v.history.size() > kHistoryDepth) v.history.pop_front();
  return ShowScreen(v, links[static_cast<size_t>(found)].target);
}

// Shows the screen the last followed link left, with the cursor where it
// was; nothing at the first screen of the call. False when the viewer must stop.
bool GoBack(View& v) {
  if (v.history.empty()) return true;
  View::Visit back = v.history.back();
  v.history.pop_back();
  if (!ShowScreen(v, back.screen)) return false;
  v.curRow = back.row;
  v.curCol = back.col;
  PlaceCursor(v);
  return true;
}

// Polls keys and the mouse in turn until one gives something. A left press
// counts when its button comes up again, at the pointer's cell then.
Input NextInput(View& v) {
  for (;;) {
    if (v.con.mousePresent) {
      if (MousePressInfo(v.con, 0).count > 0) v.leftArmed = true;
      ButtonInfo released = MouseReleaseInfo(v.con, 0);
      MouseInfo m = MouseState(v.con);
      if (v.leftArmed && (m.buttons & kButtonLeft) == 0) {
        if (m.buttons == 0) {
          v.leftArmed = false;
          if (!v.host.clickOnAllReleased && released.count > 0)
            return Input{kClickLeft, released.row, released.col};
          return Input{kClickLeft, m.row, m.col};
        }
        // Another button is still down: the editor wants the left one alone.
        if (!v.host.clickOnAllReleased) v.leftArmed = false;
      }
    }
    int key = PollKey(v.con);
    if (key != 0) return Input{key, 0, 0};
    WaitForInput(v.con);
  }
}

bool InsideImage(const View& v, int row, int col) {
  return row >= v.top && row <= v.bottom && col >= v.left && col <= v.right;
}

// Runs the keys and clicks of one call until the reader leaves or a followed
// link cannot be shown.
void ReadKeys(View& v) {
  for (;;) {
    Input in = NextInput(v);
    switch (in.code) {
      case kKeyEsc:
        return;
      case kKeyTab:
        StepLink(v, true);
        break;
      case kKeyShiftTab:
        StepLink(v, false);
        break;
      case kKeyRight:
        MoveCursor(v, 0, 1);
        break;
      case kKeyLeft:
        MoveCursor(v, 0, -1);
        break;
      case kKeyDown:
        MoveCursor(v, 1, 0);
        break;
      case kKeyUp:
        MoveCursor(v, -1, 0);
        break;
      case kKeyEnter:
        if (!FollowLink(v)) return;
        break;
      case kKeyBackspace:
        if (!GoBack(v)) return;
        break;
      case kClickLeft:
        if (in.row == v.top && in.col == v.left) return;
        if (!v.host.clickOutsideMoves && !InsideImage(v, in.row, in.col)) break;
        v.curRow = in.row;
        v.curCol = in.col;
        PlaceCursor(v);
        if (!FollowLink(v)) return;
        break;
      default:
        break;
    }
  }
}

// Opens the file and reads its screen table; false when the viewer must stop.
bool OpenHelp(View& v, const std::string& fileName) {
  v.handle = OpenFile(v.files, fileName, OpenMode::kRead);
  if (v.handle < 0) {
    FileFailure(v, FileErrorNumber(v.files));
    return false;
  }
  HelpCheck check = ReadHelpTable(v.files, v.handle, v.host.requireSignature, v.table);
  switch (check) {
    case HelpCheck::kOk:
      return true;
    case HelpCheck::kNoScreens:
      v.stop = Stop::kRefused;  // every screen number is above N
      return false;
    default:
      FileFailure(v, FileErrorNumber(v.files));
      return false;
  }
}

void ReportStop(View& v) {
  if (v.stop == Stop::kRefused) {
    if (v.host.buzzOnRefusal) LowBuzz(v.con);
    return;
  }
  if (v.stop != Stop::kFileError) return;
  if (!v.host.reportFailure) {
    LowBuzz(v.con);
    return;
  }
  v.host.reportFailure(v.error == kErrorFileNotFound ? std::string(kHelpFileNotFound) : ErrorMessage(v.error));
}

}  // namespace

bool ViewHelp(Console& con, Files& files, const ViewerHost& host, const std::string& fileName,
              int& screen, int top, int left, bool displayOnly) {
  View v{con, files, host};
  if (!host.useDisplayOnly) displayOnly = false;
  if (host.usePosition) {
    v.wantTop = std::max(0, top);
    v.wantLeft = std::max(0, left);
  }

  if (host.flushClicksAtEntry) FlushMouseClicks(con);
  MouseSaved mouse = SaveMouseState(con);
  CursorState cursor = SaveCursor(con);
  VideoState video = GetVideoState(con);
  v.rows = video.rows;
  v.cols = video.cols;
  SaveRect(con, 1, 1, v.rows, v.cols, v.saved);
  if (con.mousePresent) {
    // The reader clicks on the help screen, so the pointer shows there
    // whatever the caller had done with it.
    MouseWindow(con, 1, 1, v.rows, v.cols);
    while (!MouseVisible(con)) ShowMouse(con);
  }
  v.xlat = ViewerTranslationTable(host, MonitorType(con));

  bool shown = OpenHelp(v, fileName) && ShowScreen(v, screen);
  if (shown && !displayOnly) ReadKeys(v);
  // A link that could not be followed leaves the number of the screen the
  // reader last saw, so the next call opens on a screen that exists.
  if (v.shownScreen > 0) screen = v.shownScreen;

  if (v.handle >= 0) CloseFile(files, v.handle);
  HideMouse(con);
  bool keepDrawing = shown && displayOnly;
  if (!keepDrawing) RestoreRect(con, 1, 1, v.rows, v.cols, v.saved);
  RestoreMouseState(con, mouse);
  if (host.discardClicksAtExit)
    for (int b = 0; b < 3; ++b) {
      MousePressInfo(con, b);
      MouseReleaseInfo(con, b);
    }
  RestoreCursor(con, cursor);
  ReportStop(v);
  SetFileErrorNumber(files, v.stop == Stop::kFileError ? v.error : 0);
  return shown;
}
