#include "command_line.h"

#include "help_file_storage.h"
#include "editor/editor_state.h"

std::vector<std::string> CommandWords(int argc, const char* const* argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  return words;
}

CommandLine ParseCommandWords(const std::vector<std::string>& words) {
  CommandLine line;
  bool named = false;
  for (const std::string& word : words) {
    if (word == "/43") {
      line.rows43 = true;
    } else if (word == "/50") {
      line.rows50 = true;
    } else if (!named) {
      line.fileName = word;
      named = true;
    }
  }
  return line;
}

void ProcessCommandLine(Editor& ed, const std::vector<std::string>& words) {
  CommandLine line = ParseCommandWords(words);
  if (line.rows43 || line.rows50) {
    int type = MonitorType(ed.con);
    int rows = 25;
    if (line.rows50 && type > 5)
      rows = 50;
    else if (line.rows43 && type > 3)
      rows = 43;
    if (rows != ed.con.rows) {
      SetTextRows(ed.con, rows);
      MouseWindow(ed.con, 1, 1, ed.con.rows, ed.width);
    }
  }
  if (!line.fileName.empty()) OpenHelpFile(ed, line.fileName);
}
