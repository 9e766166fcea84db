#include "editor/chart_input.h"

#include "editor/screen_library.h"

void OpenChartArea(Editor& ed, ChartArea& area) {
  Console& con = ed.con;
  SaveRect(con, area.top, area.left, area.bottom, area.right, area.saved);
  ShowMouse(con);
  MouseWindow(con, area.top + 1, area.left + 1, area.bottom - 1, area.right - 1);
  SetCursorVisible(con, false);
  // Presses from before the chart belong to whoever asked before.
  for (int b = 0; b < 3; ++b) MousePressInfo(con, b);
}

void CloseChartArea(Editor& ed, ChartArea& area) {
  Console& con = ed.con;
  FlushMouseClicks(con);
  HideMouse(con);
  RestoreRect(con, area.top, area.left, area.bottom, area.right, area.saved);
  MouseWindow(con, 1, 1, ed.con.rows, ed.width);
}

ChartInput WaitChartInput(Console& con) {
  for (;;) {
    int key = PollKey(con);
    if (key != 0) return ChartInput{key, 0, 0};
    ButtonInfo left = MousePressInfo(con, 0);
    if (left.count > 0) return ChartInput{0, left.row, left.col};
    if (MousePressInfo(con, 1).count > 0) {
      FlushMouseClicks(con);
      return ChartInput{kKeyF1, 0, 0};
    }
    MousePressInfo(con, 2);  // the middle button means nothing here
    WaitForInput(con);
  }
}

int RunChart(Console& con, int& selected, const ChartRules& rules) {
  HideMouse(con);
  rules.drawFrame(con);
  ShowMouse(con);
  for (;;) {
    rules.drawEntries(con, selected);
    ChartInput in = WaitChartInput(con);
    if (in.key == 0) {
      int entry = rules.entryAt(in.row, in.col);
      if (entry < 0) continue;
      if (entry == selected) return kChartPicked;
      selected = entry;
      continue;
    }
    switch (in.key) {
      case kKeyEnter: return kChartPicked;
      case kKeyF1: return kChartHelp;
      case kKeyEsc: return kChartCancelled;
      default: selected = rules.move(selected, in.key); break;
    }
  }
}
