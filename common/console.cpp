/*
 * Keeps a text screen as an array of 16-bit cells in a Console; all drawing, saving and restoring
 * works on that array, and the terminal sees it when a sleeping or refreshing call passes the
 * Console to the front end's Present. Input comes the other way: FeedKey and FeedMouse record it,
 * and the polling calls take it out again, pumping the front end first when needed. Rows and
 * columns count from 1, so a cell's index is (row - 1) * cols + (col - 1). The mouse pointer is
 * hidden by a counter, so each HideMouse needs its ShowMouse.
 */
#include "console.h"

#include <algorithm>

#include "frontend.h"

// DrawBox copies row style - 1 and relies on the order of the six codes within a row.
const uint8_t kBoxChars[4][6] = {
    {196, 179, 218, 191, 192, 217},
    {205, 186, 201, 187, 200, 188},
    {205, 179, 213, 184, 212, 190},
    {196, 186, 214, 183, 211, 189},
};

namespace {

// Scan codes of the letters a..z on the PC keyboard.
constexpr int kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Needed before indexing cells by row and column: column 81 of an 80-column display would
// otherwise land in the first cell of the next row.
bool OnDisplay(const Console& con, int row, int col) {
  return row >= 1 && row <= con.rows && col >= 1 && col <= con.cols;
}

// Clips a rectangle to the display; false when nothing of it is left.
bool Clip(const Console& con, int& row1, int& col1, int& row2, int& col2) {
  // The corners are changed in place. With 25 rows, rows 20..30 become 20..25, while 26..30 become
  // 26..25 and give false; a reversed rectangle also gives false.
  row1 = std::max(row1, 1);
  col1 = std::max(col1, 1);
  row2 = std::min(row2, con.rows);
  col2 = std::min(col2, con.cols);
  return row1 <= row2 && col1 <= col2;
}

// A maximum of 0 means no limit, and the display's size stands in for it. The low limit is capped
// to the high one because std::clamp requires low <= high: a window of rows 30..40 on 25 rows
// gives 25 for both, so the pointer sits in row 25.
void ClampToMouseWindow(const Console& con, int& row, int& col) {
  int maxRow = con.maxRow > 0 ? con.maxRow : con.rows;
  int maxCol = con.maxCol > 0 ? con.maxCol : con.cols;
  int rowHigh = std::max(1, std::min(maxRow, con.rows));
  int colHigh = std::max(1, std::min(maxCol, con.cols));
  // A window lying past the display confines the pointer to the display's edge.
  row = std::clamp(row, std::min(std::max(1, con.minRow), rowHigh), rowHigh);
  col = std::clamp(col, std::min(std::max(1, con.minCol), colHigh), colHigh);
}

// The pointer drawn at the last reported place, kept inside the window.
void ConfineReport(Console& con) {
  // Starts from the raw report, not from the last drawn place, so a wider window lets the pointer
  // go back: reported column 70 is drawn at 40 in a window ending there, and at 70 again once the
  // limit is 80.
  con.mouseRow = con.reportedRow;
  con.mouseCol = con.reportedCol;
  ClampToMouseWindow(con, con.mouseRow, con.mouseCol);
}

}  // namespace

// Capitals are folded first, so 'X' and 'x' both reach index 23, scan code 45, and give -45, which
// is kKeyAltX.
int AltLetterKey(char letter) {
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  if (letter < 'a' || letter > 'z') return 0;
  return -kLetterScan[letter - 'a'];
}

// Searches the table AltLetterKey reads, so the two are inverses, the result being lower case.
// Other extended keys, such as -59, match no entry and give 0.
char AltKeyLetter(int code) {
  for (int i = 0; i < 26; ++i)
    if (-kLetterScan[i] == code) return static_cast<char>('a' + i);
  return 0;
}

// Sizes below 1 are raised to 1, which the clamps of the cursor and pointer depend on. Queued
// keys, the mouse window and the button records are not reset here.
void ConsoleInit(Console& con, Frontend* frontend, int rows, int cols) {
  con.frontend = frontend;
  con.rows = std::max(1, rows);
  con.cols = std::max(1, cols);
  con.cells.assign(static_cast<size_t>(con.rows) * con.cols, MakeCell(' ', 7));
  con.cursor = CursorState{};
  con.mousePresent = frontend != nullptr && frontend->MousePresent();
  con.mouseRow = 1;
  con.mouseCol = 1;
  // One hide is outstanding from the start, so the pointer first appears after a ShowMouse.
  con.hideCount = 1;
}

void PutCell(Console& con, int row, int col, uint8_t ch, uint8_t attr) {
  if (!OnDisplay(con, row, col)) return;
  uint16_t& cell = con.cells[static_cast<size_t>(row - 1) * con.cols + (col - 1)];
  // Attribute 255 keeps the colours already in the cell and changes only its character.
  cell = MakeCell(ch, attr == 255 ? CellAttr(cell) : attr);
}

// Writes along a linear index, so text passing the last column runs on into the next row: five
// characters at row 1, column 78 of 80 fill columns 78..80 and then row 2, columns 1 and 2. It
// stops at the last cell without scrolling, and the cursor does not move.
void PrintAt(Console& con, const std::string& text, int row, int col, int attr) {
  if (row < 1 || col < 1 || col > con.cols) return;
  long pos = static_cast<long>(row - 1) * con.cols + (col - 1);
  long end = static_cast<long>(con.cells.size());
  for (unsigned char ch : text) {
    if (pos >= end) break;
    uint16_t& cell = con.cells[static_cast<size_t>(pos)];
    cell = MakeCell(ch, attr == 255 ? CellAttr(cell) : static_cast<uint8_t>(attr));
    ++pos;
  }
}

// The cursor stays where it is, so a second call writes over the first unless SetCursor comes
// between.
void PrintHere(Console& con, const std::string& text, int attr) {
  PrintAt(con, text, con.cursor.row, con.cursor.col, attr);
}

void FillRect(Console& con, int row1, int col1, int row2, int col2, int attr, int ch) {
  if (!Clip(con, row1, col1, row2, col2)) return;
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c)
      PutCell(con, r, c, static_cast<uint8_t>(ch), static_cast<uint8_t>(attr));
}

// With attr 255 the rectangle is blanked but keeps its colours.
void ClearRect(Console& con, int row1, int col1, int row2, int col2, int attr) {
  FillRect(con, row1, col1, row2, col2, attr, ' ');
}

// Changes attributes and leaves the characters alone; 255 changes nothing. Hiding and showing
// stand outside the clip test so that they pair even when no cell is left to paint.
void PaintRect(Console& con, int row1, int col1, int row2, int col2, int attr) {
  HideMouse(con);
  if (Clip(con, row1, col1, row2, col2)) {
    for (int r = row1; r <= row2; ++r)
      for (int c = col1; c <= col2; ++c) {
        uint16_t& cell = con.cells[static_cast<size_t>(r - 1) * con.cols + (c - 1)];
        if (attr != 255) cell = MakeCell(CellChar(cell), static_cast<uint8_t>(attr));
      }
  }
  ShowMouse(con);
}

// Does not clip the box as a whole: PutCell drops the cells off the display, so a box partly
// outside shows open sides there instead of a false edge.
void DrawBox(Console& con, int row1, int col1, int row2, int col2, int style, int attr) {
  uint8_t box[6];
  if (style >= 1 && style <= 4) {
    std::copy(kBoxChars[style - 1], kBoxChars[style - 1] + 6, box);
  } else {
    // Any other style is itself the character for all six pieces: 42 draws a frame of asterisks.
    std::fill(box, box + 6, static_cast<uint8_t>(style));
  }
  auto a = static_cast<uint8_t>(attr);
  for (int c = col1 + 1; c < col2; ++c) {
    PutCell(con, row1, c, box[0], a);
    PutCell(con, row2, c, box[0], a);
  }
  for (int r = row1 + 1; r < row2; ++r) {
    PutCell(con, r, col1, box[1], a);
    PutCell(con, r, col2, box[1], a);
  }
  PutCell(con, row1, col1, box[2], a);
  PutCell(con, row1, col2, box[3], a);
  PutCell(con, row2, col1, box[4], a);
  PutCell(con, row2, col2, box[5], a);
}

// The buffer is laid out by the rectangle's own width, so RestoreRect needs a rectangle of the
// same size, though it may lie elsewhere.
void SaveRect(const Console& con, int row1, int col1, int row2, int col2, CellBuffer& buf) {
  int width = col2 - col1 + 1;
  int height = row2 - row1 + 1;
  if (width <= 0 || height <= 0) {
    buf.clear();
    return;
  }
  // Cells off the display stay blank in the buffer, which keeps the others at their right index.
  buf.assign(static_cast<size_t>(width) * height, MakeCell(' ', 7));
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c)
      if (OnDisplay(con, r, c))
        buf[static_cast<size_t>(r - row1) * width + (c - col1)] =
            con.cells[static_cast<size_t>(r - 1) * con.cols + (c - 1)];
}

void RestoreRect(Console& con, int row1, int col1, int row2, int col2, const CellBuffer& buf) {
  int width = col2 - col1 + 1;
  int height = row2 - row1 + 1;
  if (width <= 0 || height <= 0) return;
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c) {
      // With a width of 10, the third cell of the second row is index 1 * 10 + 2 = 12. Cells for
      // which the buffer is too short keep what they show.
      size_t i = static_cast<size_t>(r - row1) * width + (c - col1);
      if (i < buf.size() && OnDisplay(con, r, c))
        con.cells[static_cast<size_t>(r - 1) * con.cols + (c - 1)] = buf[i];
    }
}

void SaveRectHidden(Console& con, int row1, int col1, int row2, int col2, CellBuffer& buf) {
  HideMouse(con);
  SaveRect(con, row1, col1, row2, col2, buf);
  ShowMouse(con);
}

void RestoreRectHidden(Console& con, int row1, int col1, int row2, int col2,
                       const CellBuffer& buf) {
  HideMouse(con);
  RestoreRect(con, row1, col1, row2, col2, buf);
  ShowMouse(con);
}

// The length of text on entry says how many cells to read; its contents are replaced. Reading runs
// over row ends as PrintAt writes, and gives blanks past the last cell or for a bad starting
// place.
void ReadScreenText(const Console& con, int row, int col, std::string& text) {
  long pos = static_cast<long>(row - 1) * con.cols + (col - 1);
  bool valid = row >= 1 && col >= 1 && col <= con.cols;
  for (char& ch : text) {
    if (valid && pos >= 0 && pos < static_cast<long>(con.cells.size()))
      ch = static_cast<char>(CellChar(con.cells[static_cast<size_t>(pos)]));
    else
      ch = ' ';
    ++pos;
  }
}

// Off the display the result is 0, which a real cell can also hold as its character or attribute.
int CellAt(const Console& con, int row, int col, bool wantAttr) {
  if (!OnDisplay(con, row, col)) return 0;
  uint16_t cell = con.cells[static_cast<size_t>(row - 1) * con.cols + (col - 1)];
  return wantAttr ? CellAttr(cell) : CellChar(cell);
}

// Both corners count: rows 2..4 and columns 1..10 give 3 * 10 = 30. Nothing is clipped.
int CellCount(int row1, int col1, int row2, int col2) {
  return (row2 - row1 + 1) * (col2 - col1 + 1);
}

void SetCursor(Console& con, int row, int col) {
  con.cursor.row = std::clamp(row, 1, con.rows);
  con.cursor.col = std::clamp(col, 1, con.cols);
}

void SetCursorVisible(Console& con, bool visible) { con.cursor.visible = visible; }

void SetCursorShape(Console& con, int startLine, int stopLine) {
  con.cursor.startLine = startLine;
  con.cursor.stopLine = stopLine;
}

int CursorRow(const Console& con) { return con.cursor.row; }
int CursorCol(const Console& con) { return con.cursor.col; }

CursorState SaveCursor(const Console& con) { return con.cursor; }

void RestoreCursor(Console& con, const CursorState& saved) {
  con.cursor = saved;
  // The display may have shrunk since the save, so the place is clamped again: row 50 becomes 25
  // on a 25-row display.
  SetCursor(con, saved.row, saved.col);
}

VideoState GetVideoState(const Console& con) {
  VideoState v;
  // Read as stored, without working it out: before MonitorType has run it is normally 0, which
  // gives mode 3.
  int type = con.monitorType;
  v.mode = (type == 1 || type == 2) ? 7 : 3;
  v.page = 0;
  v.rows = con.rows;
  v.cols = con.cols;
  v.pageBytes = con.rows * con.cols * 2;
  return v;
}

void SetTextRows(Console& con, int rows) {
  // Any height but 43 and 50 becomes 25.
  if (rows != 43 && rows != 50) rows = 25;
  con.rows = rows;
  con.cols = 80;
  con.cells.assign(static_cast<size_t>(con.rows) * con.cols, MakeCell(' ', 7));
  // Cursor and pointer are brought onto the display only after rows and cols hold the new size,
  // since both clamps read them.
  SetCursor(con, con.cursor.row, con.cursor.col);
  ConfineReport(con);
}

// Works the type out once and keeps it, so a later change of the terminal's size has no effect. A
// colour terminal of 50 rows gives 7; with no front end, 25 rows and colour are assumed, giving 3.
int MonitorType(Console& con) {
  if (con.monitorType != 0) return con.monitorType;
  int rows = con.frontend ? con.frontend->TerminalRows() : 25;
  bool colour = con.frontend ? con.frontend->Colours() >= 8 : true;
  if (rows >= 50)
    con.monitorType = colour ? 7 : 6;
  else if (rows >= 43)
    con.monitorType = colour ? 5 : 4;
  else
    con.monitorType = colour ? 3 : 1;
  return con.monitorType;
}

bool IsMonochromeMonitor(int monitorType) {
  return monitorType == 1 || monitorType == 2 || monitorType == 4 || monitorType == 6 ||
         monitorType == 8;
}

// Never waits: 0 means no key. The front end is asked only when the queue is empty, and the shift
// flags are set to those stored with the key handed out.
int PollKey(Console& con) {
  if (con.keys.empty()) PumpInput(con);
  if (con.keys.empty()) return 0;
  KeyEvent key = con.keys.front();
  con.keys.pop_front();
  con.shiftFlags = key.shift;
  return key.code;
}

std::string PollKeyText(Console& con) {
  int code = PollKey(con);
  if (code == 0) return std::string();
  // An extended key becomes two characters, a 0 and the scan code: F1, -59, gives 0 and 59.
  // StuffKeys reads the same form.
  if (code < 0) return std::string(1, '\0') + static_cast<char>(-code);
  return std::string(1, static_cast<char>(code));
}

void ClearKeys(Console& con) {
  // Pumped first so that keys which have arrived but are not yet queued are dropped too.
  PumpInput(con);
  con.keys.clear();
}

// Answers only to input made after the call: old keys are cleared, held buttons must come up, and
// old presses are discarded. In each round a key is taken before a press, and it returns with row
// and col 0.
KeyOrClick WaitKeyOrClick(Console& con) {
  ClearKeys(con);
  if (con.mousePresent) {
    PumpInput(con);
    while (con.buttons != 0) WaitForInput(con);  // the release wakes it
    // Asking for a press record resets its count, which is what discards the presses.
    for (int b = 0; b < 3; ++b) MousePressInfo(con, b);
  }
  for (;;) {
    int key = PollKey(con);
    if (key != 0) return KeyOrClick{key, 0, 0};
    if (con.mousePresent) {
      int pressed = 0;
      int which = -1;
      for (int b = 0; b < 3; ++b) {
        if (con.presses[b].count > 0) {
          ++pressed;
          which = b;
        }
      }
      // Only one button may have been pressed; presses of several in one round are dropped below
      // and the wait goes on.
      if (pressed == 1) {
        ButtonInfo info = MousePressInfo(con, which);
        // Button 2 gives 1000 + 2, which is kClickMiddle.
        return KeyOrClick{kClickLeft + which, info.row, info.col};
      }
      if (pressed > 1)
        for (int b = 0; b < 3; ++b) MousePressInfo(con, b);
    }
    WaitForInput(con);
  }
}

void StuffKeys(Console& con, const std::string& keys) {
  con.keys.clear();
  int count = 0;
  // count follows keystrokes, not characters: an extended key takes two characters but counts
  // once.
  for (size_t i = 0; i < keys.size() && count < 15; ++i, ++count) {
    auto ch = static_cast<unsigned char>(keys[i]);
    if (ch == 0) {
      // A 0 with no scan code after it is no keystroke.
      if (i + 1 >= keys.size()) break;
      con.keys.push_back(KeyEvent{-static_cast<unsigned char>(keys[i + 1]), 0});
      ++i;
    } else {
      con.keys.push_back(KeyEvent{ch, 0});
    }
  }
}

int ShiftFlags(const Console& con) { return con.shiftFlags; }
bool AltHeld(const Console& con) { return con.altDown; }

uint32_t TickCount(Console& con) { return con.frontend ? con.frontend->Ticks() : 0; }

void Beep(Console& con) {
  if (con.frontend) con.frontend->Bell(false);
}

void LowBuzz(Console& con) {
  if (con.frontend) con.frontend->Bell(true);
}

void Idle(Console& con) { IdleUntil(con, TickCount(con) + 1); }

void IdleUntil(Console& con, uint32_t tick) {
  if (!con.frontend) return;
  // Presented before sleeping, or whatever was drawn since the last wait would stay unseen during
  // it.
  con.frontend->Present(con);
  con.frontend->Wait(con, WaitMode::kUntilTick, tick);
}

void WaitForInput(Console& con) {
  if (!con.frontend) return;
  con.frontend->Present(con);
  con.frontend->Wait(con, WaitMode::kForever, 0);
}

void RefreshDisplay(Console& con) {
  if (con.frontend) con.frontend->Present(con);
}

// Does not call Present, so polling for input does not itself ask for a redraw.
void PumpInput(Console& con) {
  if (con.frontend) con.frontend->Wait(con, WaitMode::kPoll, 0);
}

void ShowMouse(Console& con) {
  // Stops at 0, so surplus calls are not saved up and one HideMouse still hides the pointer.
  if (con.mousePresent && con.hideCount > 0) --con.hideCount;
}

void HideMouse(Console& con) {
  // Hides nest: after two of them the pointer comes back at the second ShowMouse.
  if (con.mousePresent) ++con.hideCount;
}

bool MouseVisible(const Console& con) { return con.mousePresent && con.hideCount == 0; }

MouseInfo MouseState(Console& con) {
  if (!con.mousePresent) return MouseInfo{};
  PumpInput(con);
  return MouseInfo{con.mouseRow, con.mouseCol, con.buttons};
}

void MouseWindow(Console& con, int row1, int col1, int row2, int col2) {
  if (!con.mousePresent) return;
  // The corners may come in either order. The pointer is confined at once, without waiting for the
  // next report.
  con.minRow = std::min(row1, row2);
  con.minCol = std::min(col1, col2);
  con.maxRow = std::max(row1, row2);
  con.maxCol = std::max(col1, col2);
  ConfineReport(con);
}

void FlushMouseClicks(Console& con) {
  if (!con.mousePresent) return;
  // The buttons must be up before the records are cleared; otherwise the release of a held one
  // would be counted afterwards.
  PumpInput(con);
  while (con.buttons != 0) WaitForInput(con);  // the release wakes it
  for (int b = 0; b < 3; ++b) {
    con.presses[b] = ButtonInfo{};
    con.releases[b] = ButtonInfo{};
  }
}

MouseSaved SaveMouseState(const Console& con) {
  MouseSaved s;
  // The place is recorded for the caller; RestoreMouseState does not use it.
  s.row = con.mouseRow;
  s.col = con.mouseCol;
  s.hideCount = con.hideCount;
  s.minRow = con.minRow;
  s.minCol = con.minCol;
  s.maxRow = con.maxRow;
  s.maxCol = con.maxCol;
  return s;
}

void RestoreMouseState(Console& con, const MouseSaved& saved) {
  if (!con.mousePresent) return;
  con.hideCount = saved.hideCount;
  con.minRow = saved.minRow;
  con.minCol = saved.minCol;
  con.maxRow = saved.maxRow;
  con.maxCol = saved.maxCol;
  ConfineReport(con);
}

namespace {

// The press or release record of a button with its present state; reading it
// starts its count again.
ButtonInfo TakeButtonInfo(Console& con, ButtonInfo (&records)[3], int button) {
  if (!con.mousePresent || button < 0 || button > 2) return ButtonInfo{};
  // Pumped before the copy so that presses just arrived are counted. The copy keeps the old count
  // for the caller, and down tells the state now, not at the time of the press.
  PumpInput(con);
  ButtonInfo info = records[button];
  info.down = (con.buttons & (1 << button)) != 0;
  records[button].count = 0;
  return info;
}

}  // namespace

ButtonInfo MousePressInfo(Console& con, int button) {
  return TakeButtonInfo(con, con.presses, button);
}

ButtonInfo MouseReleaseInfo(Console& con, int button) {
  return TakeButtonInfo(con, con.releases, button);
}

void FeedKey(Console& con, int code, int shift) {
  con.keys.push_back(KeyEvent{code, shift});
}

// Keeps the raw report for ConfineReport, then clamps its own row and col, so presses and releases
// are recorded at the confined place.
void FeedMouse(Console& con, int row, int col, int buttons) {
  if (!con.mousePresent) return;
  con.reportedRow = row;
  con.reportedCol = col;
  ClampToMouseWindow(con, row, col);
  con.mouseRow = row;
  con.mouseCol = col;
  for (int b = 0; b < 3; ++b) {
    int bit = 1 << b;
    bool was = (con.buttons & bit) != 0;
    bool now = (buttons & bit) != 0;
    // Only changes count: going from buttons 1 to 3 leaves the left button alone and adds one
    // press of the right.
    if (now && !was) {
      ++con.presses[b].count;
      con.presses[b].row = row;
      con.presses[b].col = col;
    } else if (!now && was) {
      ++con.releases[b].count;
      con.releases[b].row = row;
      con.releases[b].col = col;
    }
  }
  // Stored last because the loop compares with the old buttons; bits above the three are dropped.
  con.buttons = buttons & 7;
}
