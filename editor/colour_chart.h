// Change Active Color: a chart of the 128 attributes without blink, from
// which one becomes the current attribute.
#pragma once

struct Editor;

constexpr int kColourChartTop = 4;
constexpr int kColourChartLeft = 23;
constexpr int kColourChartBottom = 21;
constexpr int kColourChartRight = 56;
constexpr int kColourChartAttr = 112;
constexpr int kColourChartMarker = 17;

// The first of the three display cells of an attribute's sample.
int ColourChartRow(int attr);
int ColourChartCol(int attr);
// The attribute whose sample covers a display cell, or -1 for none.
int ColourChartAttrAt(int row, int col);
// The selection after a moving key; the same attribute for any other key.
int ColourChartMove(int attr, int key);

// Runs the chart until Enter (or a second left press on the selected
// sample), F1 (or the right button) or Esc, with the results of the character
// chart. The selection is in/out and comes back in every case.
int ColourChart(Editor& ed, int& selected);

// Alt+C: the chart opens on the current attribute without blink; Enter and
// F1 take the selection, Esc keeps the old attribute. The screen itself is
// not changed.
void ChangeActiveColor(Editor& ed);
