// What the two charts (characters and colours) share: opening their area
// over the display with the pointer confined to the grid, and reading one
// key or mouse press.
#pragma once

#include "common/console.h"

struct Editor;

struct ChartArea {
  int top, left, bottom, right;  // the frame; the pointer stays inside it
  CellBuffer saved;
};

// Saves the area, shows the pointer confined to the inside of the frame and
// hides the text cursor.
void OpenChartArea(Editor& ed, ChartArea& area);
// Flushes the clicks, hides the pointer, puts the area back and gives the
// pointer the whole editing area again.
void CloseChartArea(Editor& ed, ChartArea& area);

struct ChartInput {
  int key = 0;         // a key; F1 for the right button; 0 for a left press
  int row = 0, col = 0;  // where the left press was
};
// Waits for a key or a press of the left or right button.
ChartInput WaitChartInput(Console& con);

enum ChartResult : int {
  kChartPicked = 0,
  kChartHelp = 1,
  kChartCancelled = 2,
};

// What makes one chart: its frame, its entries with the selected one marked,
// the entry at a display cell (-1 for none) and the selection after a key.
struct ChartRules {
  void (*drawFrame)(Console& con);
  void (*drawEntries)(Console& con, int selected);
  int (*entryAt)(int row, int col);
  int (*move)(int selected, int key);
};

// Runs a chart on the display until a pick (Enter, or a second left press on
// the selected entry), F1 (or the right button) or Esc, and says which. The
// selection is in/out: it comes back in every case.
int RunChart(Console& con, int& selected, const ChartRules& rules);
