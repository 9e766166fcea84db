#include "main_loop.h"

#include "help_file_storage.h"
#include "command_table.h"
#include "large_screen.h"
#include "window_stack.h"
#include "editor/editor_state.h"
#include "editor/recovery.h"

namespace {

constexpr int kMoveOnly = 1;       // bound to nothing: the pass only moves the cursor
constexpr uint32_t kAltTapTicks = 2;  // Alt held longer than this alone opens the menu

}  // namespace

void ChooseCursorShape(int monitorType, int& startLine, int& stopLine) {
  if (monitorType >= 3) {
    if (monitorType > 5) {
      startLine = 4;
      stopLine = 16;
    } else if (monitorType >= 4) {
      startLine = 3;
      stopLine = 14;
    } else {
      startLine = 1;
      stopLine = 7;
    }
  } else {
    startLine = 3;
    stopLine = 11;
  }
}

MouseInfo ButtonsOrClicks(Console& con) {
  MouseInfo mouse = MouseState(con);
  if (mouse.buttons == 0) {
    // Press and release can arrive together while the program sleeps: the
    // press counts keep such a click from being lost.
    for (int b = 0; b < 3; ++b) {
      ButtonInfo press = MousePressInfo(con, b);
      if (press.count == 0) continue;
      mouse.buttons |= 1 << b;
      mouse.row = press.row;
      mouse.col = press.col;
    }
  }
  return mouse;
}

int NextLoopKey(Editor& ed) {
  Console& con = ed.con;
  // Tick 0 is a real time here, so the timer has a flag of its own.
  bool altTimed = false;
  uint32_t altSince = 0;
  // An Alt still held from the Alt+key of the previous pass is no tap.
  bool altLeftOver = AltHeld(con);
  for (;;) {
    int code = PollKey(con);
    MouseInfo mouse = ButtonsOrClicks(con);
    if (mouse.buttons == kButtonLeft) {
      ed.cursorRow = mouse.row;
      ed.cursorCol = mouse.col;
      code = kMoveOnly;
      FlushMouseClicks(con);
    } else if (mouse.buttons == kButtonRight) {
      code = kKeyF1;
    } else if (mouse.buttons != 0) {
      code = kKeyEsc;
    }
    if (code != 0) return code;
    if (AltHeld(con)) {
      if (!altLeftOver && !altTimed) {
        altSince = TickCount(con);
        altTimed = true;
      }
    } else {
      // The release is what decides, so nothing needs to wake before it.
      if (altTimed && TickCount(con) - altSince > kAltTapTicks) return kKeyEsc;
      altTimed = false;
      altLeftOver = false;
    }
    WaitForInput(con);
  }
}

void MainLoop(Editor& ed) {
  Console& con = ed.con;
  LoopState loop;
  ed.current = 1;
  ed.cursorRow = 1;
  ed.cursorCol = 1;
  ed.attr = 7;
  ed.boxStyle = 1;
  ed.quit = false;
  ChooseCursorShape(MonitorType(con), loop.shapeStart, loop.shapeStop);
  if (ed.screenCount > 0) {
    LoadScreen(ed, 1);
  } else {
    ed.screenCount = 1;
    ed.screens[1].size = SizeWord(ed.con.rows, ed.width);
  }

  while (!ed.quit) {
    if (ImageFitsDisplay(ed, ed.current)) {
      loop.toldScreen = 0;
    } else if (loop.toldScreen != ed.current || loop.toldFile != ed.helpFileName) {
      // Once on entering it: it is shown cut off, and read-only.
      MessageBox(ed, kScreenTooLarge);
      loop.toldScreen = ed.current;
      loop.toldFile = ed.helpFileName;
    }
    if (ed.cursorCol > ed.width) ed.cursorCol = ed.width;
    SetCursor(con, ed.cursorRow, ed.cursorCol);
    SetCursorVisible(con, true);
    SetCursorShape(con, loop.shapeStart, loop.shapeStop);
    // A terminal's pointer cannot be moved: it is drawn where the terminal
    // last reported it.
    ShowMouse(con);
    MouseWindow(con, 1, 1, ed.con.rows, ed.width);
    FlushMouseClicks(con);
    NoteSettledDocument(ed);

    int code = NextLoopKey(ed);

    FlushMouseClicks(con);
    HideMouse(con);
    DispatchKey(ed, code);
  }
}
