// Pick ASCII Character: a chart of all 256 character codes over the middle of
// the display, from which one is written at the cursor.
#pragma once

#include "editor/chart_input.h"

struct Editor;

// Where the chart sits: its frame, and the grid of codes inside it.
constexpr int kCharChartTop = 4;
constexpr int kCharChartLeft = 24;
constexpr int kCharChartBottom = 21;
constexpr int kCharChartRight = 58;
constexpr int kCharChartAttr = 112;
constexpr int kCharChartSelectAttr = 158;

// The display cell of a code in the chart.
int CharChartRow(int code);
int CharChartCol(int code);
// The code shown at a display cell, or -1 when the cell holds none.
int CharChartCodeAt(int row, int col);
// The selection after a moving key; the same code for any other key.
int CharChartMove(int code, int key);

// Runs the chart on the display until a pick (Enter, or a second left press
// on the selected code), F1 (or the right button) or Esc. The selection is
// in/out: it comes back in every case.
int CharacterChart(Editor& ed, int& selected);

// Alt+A: the chart opens on the code picked last; a pick is written at the
// cursor in the current attribute, codes the image cannot hold as a blank.
void PickAsciiCharacter(Editor& ed);
