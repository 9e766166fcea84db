#include "editor/character_chart.h"

#include <string>

#include "editor/chart_input.h"
#include "editor/command_table.h"
#include "editor/context_help.h"
#include "editor/screen_library.h"
#include "editor/undo.h"

namespace {

constexpr int kGridTop = kCharChartTop + 1;
// One blank column inside the frame on either side of the 16 codes.
constexpr int kGridLeft = kCharChartLeft + 2;
constexpr int kCodeFieldCol = kCharChartLeft + 2 + 17;  // after "Dec "
constexpr int kHexFieldCol = kCharChartLeft + 2 + 27;   // after "Hex "

int Wrap(int code) { return ((code % 256) + 256) % 256; }

void DrawFrame(Console& con) {
  FillRect(con, kCharChartTop, kCharChartLeft, kCharChartBottom, kCharChartRight, kCharChartAttr, ' ');
  DrawBox(con, kCharChartTop, kCharChartLeft, kCharChartBottom, kCharChartRight, 2, kCharChartAttr);
  PutCell(con, kCharChartBottom, kCharChartLeft + 1, 181, kCharChartAttr);
  PrintAt(con, " ASCII Code: Dec       Hex     ", kCharChartBottom, kCharChartLeft + 2, kCharChartAttr);
  PutCell(con, kCharChartBottom, kCharChartRight - 1, 198, kCharChartAttr);
}

void DrawCodes(Console& con, int selected) {
  HideMouse(con);
  for (int code = 0; code < 256; ++code)
    PutCell(con, CharChartRow(code), CharChartCol(code), static_cast<uint8_t>(code),
            code == selected ? kCharChartSelectAttr : kCharChartAttr);
  static const char kHex[] = "0123456789ABCDEF";
  std::string dec = std::to_string(selected);
  dec.resize(3, ' ');
  std::string hex = {kHex[selected / 16], kHex[selected % 16]};
  PrintAt(con, dec, kCharChartBottom, kCodeFieldCol, kCharChartAttr);
  PrintAt(con, hex, kCharChartBottom, kHexFieldCol, kCharChartAttr);
  ShowMouse(con);
}

}  // namespace

int CharChartRow(int code) { return kGridTop + code / 16; }
int CharChartCol(int code) { return kGridLeft + 2 * (code % 16); }

int CharChartCodeAt(int row, int col) {
  int r = row - kGridTop;
  int c = col - kGridLeft;
  if (r < 0 || r > 15 || c < 0 || c > 30 || c % 2 != 0) return -1;
  return r * 16 + c / 2;
}

int CharChartMove(int code, int key) {
  switch (key) {
    case kKeyLeft: return Wrap(code - 1);
    case kKeyRight: return Wrap(code + 1);
    // Leaving the top or bottom row enters the neighbouring column at its
    // other end.
    case kKeyUp: return code == 0 ? 255 : code < 16 ? Wrap(code - 17) : code - 16;
    case kKeyDown: return code == 255 ? 0 : code >= 240 ? Wrap(code + 17) : code + 16;
    case kKeyHome: return Wrap(code - 17);
    case kKeyPgUp: return Wrap(code - 15);
    case kKeyEnd: return Wrap(code + 15);
    case kKeyPgDn: return Wrap(code + 17);
    default: return code;
  }
}

int CharacterChart(Editor& ed, int& selected) {
  selected = Wrap(selected);
  constexpr ChartRules kRules{DrawFrame, DrawCodes, CharChartCodeAt, [](int code, int key) {
                                // a typed character selects itself
                                return key > 0 && key < 256 ? key : CharChartMove(code, key);
                              }};
  return RunChart(ed.con, selected, kRules);
}

void PickAsciiCharacter(Editor& ed) {
  ChartArea area{kCharChartTop, kCharChartLeft, kCharChartBottom, kCharChartRight, {}};
  OpenChartArea(ed, area);
  int code = ed.lastPickedChar;
  int result = kChartHelp;
  while (result == kChartHelp) {
    result = CharacterChart(ed, code);
    if (result == kChartHelp) ShowContextHelp(ed, CommandHelp(kCmdPickCharacter));
  }
  CloseChartArea(ed, area);
  if (result != kChartPicked) return;

  // Only a pick is remembered: browsing and cancelling leaves the next
  // chart where the last pick was.
  ed.lastPickedChar = code;
  // The packed image reserves these codes.
  if (code == 0 || code == 254 || code == 255) code = ' ';
  RecordUndo(ed, ed.current);
  PutCell(ed.con, ed.cursorRow, ed.cursorCol, static_cast<uint8_t>(code),
          static_cast<uint8_t>(ed.attr));
  ed.changed = true;
}
