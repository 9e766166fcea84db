// SCRIBOX: the help screen editor.
#include <cstdio>

#include "common/console.h"
#include "common/terminal_frontend.h"
#include "editor/command_line.h"
#include "editor/editor_state.h"
#include "editor/recovery.h"
#include "editor/startup.h"

int main(int argc, char** argv) {
  Frontend* frontend = StartTerminal();
  if (frontend == nullptr) {
    std::fputs("scribox: cannot use this terminal\n", stderr);
    return 1;
  }
  Console con;
  ConsoleInit(con, frontend);
  Editor ed(con);
  con.onEnd = [&ed] { KeepUnsavedWork(ed); };
  RunEditor(ed, CommandWords(argc, argv));
  StopTerminal(frontend);
  return 0;
}
