// The list picker: equally long texts in grid columns, a highlight moved by
// keys and clicks, and scrolling by whole grid columns. The screen picker,
// the link-target picker and the file selection dialog all run it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/console.h"

struct Editor;

constexpr int kListDoubleClick = 1003;
// Two clicks less than this many ticks apart make a double click.
constexpr int kDoubleClickTicks = 8;

struct ListLayout {
  int row = 1;   // grid top
  int col = 1;   // grid left
  int rowsPerColumn = 1;
  int columns = 1;
  int gap = 1;    // blank columns between grid columns
  int width = 1;  // entry width; texts are cut or padded to it
  int normalAttr = 112;
  int highlightAttr = 15;
  // Called with the highlighted entry each time the grid is drawn.
  std::function<void(int selected)> showSelected;
};

// One call: returns after one key or click it does not handle itself.
// selected and top (1-based) are in/out. Returns an ordinary key's code, an
// extended key's negative scan code, 1000/1001/1002 for a left click outside
// the entries, a right or a middle click (with clickRow/clickCol set), or
// 1003 for a double click on the entries.
int ListPicker(Console& con, const std::vector<std::string>& entries, int& selected, int& top,
               const ListLayout& layout, int& clickRow, int& clickCol);
