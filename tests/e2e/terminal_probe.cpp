// A small program over the terminal front end for its end-to-end tests: it
// shows a few glyphs and colours and writes every key and mouse event it is
// given on the display, numbered. Ctrl+Q ends it; "!" aborts it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/console.h"
#include "common/terminal_frontend.h"

int main() {
  Frontend* frontend = StartTerminal();
  if (frontend == nullptr) {
    std::fputs("terminal_probe: no terminal\n", stderr);
    return 2;
  }
  Console con;
  ConsoleInit(con, frontend);
  PrintAt(con, "PROBE READY", 1, 1, 0x1E);
  PrintAt(con, "\xb0\xb1\xb2\xdb\xc4\xb3\xc9\x01\x1e\x7f", 2, 1, 0x07);
  PrintAt(con, "R", 3, 1, 0x4F);
  PrintAt(con, "G", 3, 2, 0x02);
  PrintAt(con, "B", 3, 3, 0x09);
  PrintAt(con, "K", 3, 4, 0x87);
  SetCursor(con, 10, 5);
  ShowMouse(con);
  int events = 0;
  MouseInfo last = MouseState(con);
  for (;;) {
    int key = PollKey(con);
    if (key == 17) break;
    if (key == '!') std::abort();
    if (key != 0) {
      std::string line = "KEY#" + std::to_string(++events) + " " + std::to_string(key) + " SHIFT " +
                         std::to_string(ShiftFlags(con));
      ClearRect(con, 5, 1, 5, 80, 7);
      PrintAt(con, line, 5, 1, 7);
      continue;
    }
    MouseInfo now = MouseState(con);
    if (now.row != last.row || now.col != last.col || now.buttons != last.buttons) {
      last = now;
      std::string line = "MOUSE " + std::to_string(now.row) + " " + std::to_string(now.col) + " " +
                         std::to_string(now.buttons);
      ClearRect(con, 7, 1, 7, 80, 7);
      PrintAt(con, line, 7, 1, 7);
      continue;
    }
    WaitForInput(con);
  }
  StopTerminal(frontend);
  std::puts("PROBE DONE");
  return 0;
}
