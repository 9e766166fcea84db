/*
 * Turns the process group in front on the shell's terminal into a command name through /proc, then
 * looks for that name among the help file's titles.
 */
#include "resident/program_screen.h"

#include <unistd.h>

#include <cctype>
#include <fstream>

#include "common/help_format.h"

std::string ForegroundProgram(int ptyMaster) {
  pid_t group = tcgetpgrp(ptyMaster);
  if (group <= 0) return "";
  // Once the group's leader is gone this cannot be opened: name stays empty, and ProgramScreen
  // answers 0.
  std::ifstream comm("/proc/" + std::to_string(group) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

int ProgramScreen(Files& files, const std::string& fileName, const std::string& program) {
  if (program.empty() || program.size() > kTitleLength) return 0;
  int handle = OpenFile(files, fileName, OpenMode::kRead);
  if (handle < 0) {
    SetFileErrorNumber(files, 0);  // no such screen: the pop-up decides what to show
    return 0;
  }
  HelpTable table;
  HelpCheck check = ReadHelpTable(files, handle, true, table);
  CloseFile(files, handle);
  SetFileErrorNumber(files, 0);
  if (check != HelpCheck::kOk) return 0;
  for (int s = 1; s <= table.count; ++s) {
    const auto& title = table.screens[static_cast<size_t>(s - 1)].title;
    bool starts = true;
    // A prefix is enough and the lowest screen wins: "vi" takes "Vim" if that comes before "VI".
    for (size_t i = 0; i < program.size() && starts; ++i)
      starts = std::tolower(static_cast<unsigned char>(title[i])) ==
               std::tolower(static_cast<unsigned char>(program[i]));
    if (starts) return s;
  }
  return 0;
}
