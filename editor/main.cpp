// SCRIBOX: the help screen editor.
#include <cstdio>

#include "common/console.h"
#include "common/program_info.h"
#include "common/terminal_frontend.h"
#include "editor/command_line.h"
#include "editor/editor_state.h"
#include "editor/recovery.h"
#include "editor/startup.h"

namespace {

const char kUsage[] =
    "usage: scribox [/43 | /50] [FILE[.hlp]]\n"
    "       scribox --help | --version\n"
    "Edits the help screens of FILE (a new unnamed screen without one).\n"
    "  /43, /50   use 43 or 50 display rows where the terminal has them\n"
    "Esc opens the menus, F1 gives help on what you are doing. See scribox(1).\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before the terminal is started, so help and version requests work even where
  // StartTerminal would fail.
  if (AnswerInfoRequest(CommandWords(argc, argv), "scribox", kUsage)) return 0;
  Frontend* frontend = StartTerminal();
  if (frontend == nullptr) {
    // Without a frontend there is nothing to stop, so this path skips StopTerminal.
    std::fputs("scribox: cannot use this terminal\n", stderr);
    return 1;
  }
  Console con;
  ConsoleInit(con, frontend);
  Editor ed(con);
  // The callback refers to ed, so it is set once ed exists and before RunEditor can create work to
  // keep.
  con.onEnd = [&ed] { KeepUnsavedWork(ed); };
  RunEditor(ed, CommandWords(argc, argv));
  StopTerminal(frontend);
  return 0;
}
