#include "command_line.h"

#include "help_file_storage.h"
#include "screen_library.h"

std::string JoinArguments(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

std::vector<std::string> SplitCommandTail(const std::string& tail) {
  std::vector<std::string> args(1);
  for (char ch : tail) {
    if (ch == ' ' || ch == ',' || ch == ';' || ch == ':')
      args.emplace_back();
    else
      args.back() += ch;
  }
  return args;
}

CommandLine ParseCommandLine(const std::string& tail) {
  CommandLine line;
  for (const std::string& arg : SplitCommandTail(tail)) {
    if (arg == "/43")
      line.rows43 = true;
    else if (arg == "/50")
      line.rows50 = true;
    else
      line.fileName = arg;
  }
  return line;
}

void ProcessCommandLine(Editor& ed, const std::string& tail) {
  CommandLine line = ParseCommandLine(tail);
  if (line.rows43 || line.rows50) {
    int type = MonitorType(ed.con);
    int rows = 25;
    if (line.rows50 && type > 5)
      rows = 50;
    else if (line.rows43 && type > 3)
      rows = 43;
    if (rows != ed.rows) {
      SetTextRows(ed.con, rows);
      ed.rows = rows;
      MouseWindow(ed.con, 1, 1, ed.rows, ed.width);
    }
  }
  if (!line.fileName.empty()) OpenHelpFile(ed, line.fileName);
}
