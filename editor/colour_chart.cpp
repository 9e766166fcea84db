#include "editor/colour_chart.h"

#include "editor/character_chart.h"
#include "editor/chart_input.h"
#include "editor/command_table.h"
#include "editor/context_help.h"
#include "editor/screen_library.h"

namespace {

constexpr int kGridTop = kColourChartTop + 1;
constexpr int kGridLeft = kColourChartLeft + 1;
constexpr int kStride = 4;  // three cells of sample and a separator
constexpr uint8_t kSeparator = 179;
constexpr uint8_t kSampleChar = 15;
constexpr int kBlink = 128;
constexpr uint32_t kPauseTicks = 2;

void DrawFrame(Console& con) {
  FillRect(con, kColourChartTop, kColourChartLeft, kColourChartBottom, kColourChartRight,
           kColourChartAttr, ' ');
  DrawBox(con, kColourChartTop, kColourChartLeft, kColourChartBottom, kColourChartRight, 2,
          kColourChartAttr);
}

void DrawSamples(Console& con, int selected) {
  HideMouse(con);
  for (int a = 0; a < 128; ++a) {
    int row = ColourChartRow(a);
    int col = ColourChartCol(a);
    auto attr = static_cast<uint8_t>(a == selected ? a | kBlink : a);
    PutCell(con, row, col, ' ', attr);
    PutCell(con, row, col + 1, kSampleChar, attr);
    PutCell(con, row, col + 2, ' ', attr);
    // The cell right of the sample: a separator between columns, blank after
    // the last one, the marker beside the selection.
    uint8_t right = a == selected ? kColourChartMarker : a / 16 < 7 ? kSeparator : ' ';
    PutCell(con, row, col + 3, right, kColourChartAttr);
  }
  ShowMouse(con);
}

}  // namespace

int ColourChartRow(int attr) { return kGridTop + attr % 16; }
int ColourChartCol(int attr) { return kGridLeft + kStride * (attr / 16); }

int ColourChartAttrAt(int row, int col) {
  int r = row - kGridTop;
  int c = col - kGridLeft;
  if (r < 0 || r > 15 || c < 0 || c >= 8 * kStride || c % kStride == 3) return -1;
  return (c / kStride) * 16 + r;
}

int ColourChartMove(int attr, int key) {
  switch (key) {
    case kKeyUp: return attr == 0 ? 127 : attr - 1;
    case kKeyDown: return attr == 127 ? 0 : attr + 1;
    // From the first column to the previous row of the last, and back.
    case kKeyLeft: return attr == 0 ? 127 : attr < 16 ? attr + 111 : attr - 16;
    case kKeyRight: return attr == 127 ? 0 : attr >= 112 ? attr - 111 : attr + 16;
    case kKeyPgUp: return attr - attr % 16;
    case kKeyPgDn: return attr - attr % 16 + 15;
    case kKeyHome: return 0;
    case kKeyEnd: return 127;
    default: return attr;
  }
}

int ColourChart(Editor& ed, int& selected) {
  selected &= 127;
  constexpr ChartRules kRules{DrawFrame, DrawSamples, ColourChartAttrAt, ColourChartMove};
  return RunChart(ed.con, selected, kRules);
}

void ChangeActiveColor(Editor& ed) {
  Console& con = ed.con;
  ChartArea area{kColourChartTop, kColourChartLeft, kColourChartBottom, kColourChartRight, {}};
  OpenChartArea(ed, area);
  int selected = ed.attr & 127;
  int result = kChartHelp;
  while (result == kChartHelp) {
    result = ColourChart(ed, selected);
    if (result != kChartCancelled) ed.attr = selected;
    if (result == kChartHelp) ShowContextHelp(ed, CommandHelp(kCmdChangeActiveColor));
  }
  CloseChartArea(ed, area);
  // A short pause, so that the key that closed the chart is let go before
  // the editor reads the next one.
  uint32_t start = TickCount(con);
  while (TickCount(con) - start < kPauseTicks) IdleUntil(con, start + kPauseTicks);
}
