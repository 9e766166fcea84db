// Text console services: the display block of cells, cursor, keyboard queue,
// mouse and tick clock. Everything draws into the display block; a front end
// (terminal or headless) brings the real terminal up to date when the program
// next waits.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct Frontend;

// Key codes: ASCII for ordinary keys, the negative scan code for extended keys.
enum KeyCode : int {
  kKeyNone = 0,
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyEsc = 27,
  kKeyShiftTab = -15,
  kKeyAltQ = -16,
  kKeyAltW = -17,
  kKeyAltE = -18,
  kKeyAltR = -19,
  kKeyAltT = -20,
  kKeyAltY = -21,
  kKeyAltU = -22,
  kKeyAltI = -23,
  kKeyAltO = -24,
  kKeyAltP = -25,
  kKeyAltA = -30,
  kKeyAltS = -31,
  kKeyAltD = -32,
  kKeyAltF = -33,
  kKeyAltG = -34,
  kKeyAltH = -35,
  kKeyAltJ = -36,
  kKeyAltK = -37,
  kKeyAltL = -38,
  kKeyAltZ = -44,
  kKeyAltX = -45,
  kKeyAltC = -46,
  kKeyAltV = -47,
  kKeyAltB = -48,
  kKeyAltN = -49,
  kKeyAltM = -50,
  kKeyF1 = -59,
  kKeyF2 = -60,
  kKeyF3 = -61,
  kKeyF4 = -62,
  kKeyF5 = -63,
  kKeyF6 = -64,
  kKeyF7 = -65,
  kKeyF8 = -66,
  kKeyF9 = -67,
  kKeyF10 = -68,
  kKeyHome = -71,
  kKeyUp = -72,
  kKeyPgUp = -73,
  kKeyLeft = -75,
  kKeyRight = -77,
  kKeyEnd = -79,
  kKeyDown = -80,
  kKeyPgDn = -81,
  kKeyIns = -82,
  kKeyDel = -83,
  kKeyShiftF9 = -92,
  kKeyCtrlLeft = -115,
  kKeyCtrlRight = -116,
  kKeyCtrlEnd = -117,
  kKeyCtrlPgDn = -118,
  kKeyCtrlHome = -119,
  kKeyCtrlPgUp = -132,
  kClickLeft = 1000,
  kClickRight = 1001,
  kClickMiddle = 1002,
};

// Alt+letter key code for a letter a..z (either case); 0 for anything else.
int AltLetterKey(char letter);
// The letter of an Alt+letter key code, or 0.
char AltKeyLetter(int code);

// Shift flag bits as the keyboard reports them.
enum ShiftBits : int {
  kShiftRight = 1,
  kShiftLeft = 2,
  kShiftCtrl = 4,
  kShiftAlt = 8,
};

// Mouse button bits.
enum MouseButtons : int {
  kButtonLeft = 1,
  kButtonRight = 2,
  kButtonMiddle = 4,
};

// One 16-bit word per cell: character in the low byte, attribute in the high.
using CellBuffer = std::vector<uint16_t>;

inline uint16_t MakeCell(uint8_t ch, uint8_t attr) {
  return static_cast<uint16_t>(ch | (attr << 8));
}
inline uint8_t CellChar(uint16_t cell) { return static_cast<uint8_t>(cell & 0xFF); }
inline uint8_t CellAttr(uint16_t cell) { return static_cast<uint8_t>(cell >> 8); }

struct CursorState {
  int row = 1;
  int col = 1;
  bool visible = true;
  int startLine = 6;  // scan lines of the shape, as on a PC (0..31)
  int stopLine = 7;
};

struct VideoState {
  int mode = 3;  // 3 colour text, 7 monochrome text
  int page = 0;
  int pageBytes = 4000;
  int rows = 25;
  int cols = 80;
};

// What the mouse driver reports for one button since the last question.
struct ButtonInfo {
  bool down = false;
  int count = 0;  // presses (or releases) since the last question
  int row = 0;    // where the last of them happened
  int col = 0;
};

struct MouseSaved {
  int row = 1, col = 1;
  int hideCount = 1;
  int minRow = 1, minCol = 1, maxRow = 0, maxCol = 0;
};

struct KeyEvent {
  int code = 0;
  int shift = 0;  // ShiftBits reported with the key
};

struct Console {
  Frontend* frontend = nullptr;

  // The display block.
  int rows = 25;
  int cols = 80;
  CellBuffer cells = CellBuffer(25 * 80, MakeCell(' ', 7));

  CursorState cursor;
  int monitorType = 0;  // 0 until first asked

  // Keyboard: the type-ahead queue, filled by the front end.
  std::deque<KeyEvent> keys;
  int shiftFlags = 0;
  bool altDown = false;  // only front ends that see Alt on its own set this

  // Mouse.
  bool mousePresent = false;
  int mouseRow = 1, mouseCol = 1;  // where the pointer is drawn: the report, confined
  int reportedRow = 1, reportedCol = 1;  // where the terminal last reported it
  int buttons = 0;
  int hideCount = 1;  // pointer visible only at 0
  int minRow = 1, minCol = 1, maxRow = 0, maxCol = 0;  // 0: no limit set
  ButtonInfo presses[3];
  ButtonInfo releases[3];

  // What the program does when its terminal hangs up or it is told to end
  // (SIGHUP, SIGTERM). The front end runs it from the wait that notices,
  // never from a signal handler, then puts the terminal back and ends the
  // program. Unset: the program ends at once.
  std::function<void()> onEnd;
};

// Attach a front end; the display takes the given size.
void ConsoleInit(Console& con, Frontend* frontend, int rows = 25, int cols = 80);

// Screen output. Nothing is ever written outside the display.
void PrintAt(Console& con, const std::string& text, int row, int col, int attr);
void PrintHere(Console& con, const std::string& text, int attr);
void FillRect(Console& con, int row1, int col1, int row2, int col2, int attr, int ch);
void ClearRect(Console& con, int row1, int col1, int row2, int col2, int attr);
void PaintRect(Console& con, int row1, int col1, int row2, int col2, int attr);
void DrawBox(Console& con, int row1, int col1, int row2, int col2, int style, int attr);
void SaveRect(const Console& con, int row1, int col1, int row2, int col2, CellBuffer& buf);
void RestoreRect(Console& con, int row1, int col1, int row2, int col2, const CellBuffer& buf);
// The same pair with the mouse pointer hidden during the copy.
void SaveRectHidden(Console& con, int row1, int col1, int row2, int col2, CellBuffer& buf);
void RestoreRectHidden(Console& con, int row1, int col1, int row2, int col2, const CellBuffer& buf);
void ReadScreenText(const Console& con, int row, int col, std::string& text);
int CellAt(const Console& con, int row, int col, bool wantAttr);
int CellCount(int row1, int col1, int row2, int col2);
// Writes one cell when it lies on the display.
void PutCell(Console& con, int row, int col, uint8_t ch, uint8_t attr);

// Box style characters: horizontal, vertical, top-left, top-right, bottom-left, bottom-right.
extern const uint8_t kBoxChars[4][6];

// Cursor and display state.
void SetCursor(Console& con, int row, int col);
void SetCursorVisible(Console& con, bool visible);
void SetCursorShape(Console& con, int startLine, int stopLine);
int CursorRow(const Console& con);
int CursorCol(const Console& con);
CursorState SaveCursor(const Console& con);
void RestoreCursor(Console& con, const CursorState& saved);
VideoState GetVideoState(const Console& con);
// Switches to 80 columns by 25, 43 or 50 rows; the display is cleared.
void SetTextRows(Console& con, int rows);
int MonitorType(Console& con);
bool IsMonochromeMonitor(int monitorType);

// Keyboard.
int PollKey(Console& con);
std::string PollKeyText(Console& con);
void ClearKeys(Console& con);
struct KeyOrClick {
  int code = 0;
  int row = 0;
  int col = 0;
};
KeyOrClick WaitKeyOrClick(Console& con);
// Replaces the type-ahead queue; at most 15 keystrokes are taken.
void StuffKeys(Console& con, const std::string& keys);
int ShiftFlags(const Console& con);
bool AltHeld(const Console& con);
uint32_t TickCount(Console& con);
void Beep(Console& con);
// The low buzz of the viewers.
void LowBuzz(Console& con);

// Brings the terminal up to date and sleeps until input arrives or the next
// clock tick is due. Every waiting loop calls this instead of spinning.
void Idle(Console& con);
// The same, but sleeps until input arrives, however long that takes.
void WaitForInput(Console& con);
// Sleeps until input arrives or the given tick is reached.
void IdleUntil(Console& con, uint32_t tick);
// Sends the display to the terminal now: for a window that must be seen
// during a long operation that waits for no input.
void RefreshDisplay(Console& con);
// Takes in any input that has already arrived, without waiting.
void PumpInput(Console& con);

// Mouse.
void ShowMouse(Console& con);
void HideMouse(Console& con);
bool MouseVisible(const Console& con);
struct MouseInfo {
  int row = 0;
  int col = 0;
  int buttons = 0;
};
MouseInfo MouseState(Console& con);
void MouseWindow(Console& con, int row1, int col1, int row2, int col2);
void FlushMouseClicks(Console& con);
MouseSaved SaveMouseState(const Console& con);
// Puts back visibility and confinement; the pointer itself stays where the
// terminal last reported it, which no program can change.
void RestoreMouseState(Console& con, const MouseSaved& saved);
// Presses (or releases) of one button (0 left, 1 right, 2 middle) since the
// last question, with where the last one happened; the count is reset.
ButtonInfo MousePressInfo(Console& con, int button);
ButtonInfo MouseReleaseInfo(Console& con, int button);

// Called by front ends to hand input to the console.
void FeedKey(Console& con, int code, int shift);
void FeedMouse(Console& con, int row, int col, int buttons);
