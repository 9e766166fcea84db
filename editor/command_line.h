// SCRIBOX's command line: an optional help file name and the switches /43
// and /50, in any order.
#pragma once

#include <string>
#include <vector>

struct Editor;

struct CommandLine {
  std::string fileName;  // the first word that is not a switch; may be empty
  bool rows43 = false;
  bool rows50 = false;
};

// The words the shell split the command line into, the program name left out.
std::vector<std::string> CommandWords(int argc, const char* const* argv);
// Each word is taken as it stands: the shell has already split the line, so
// blanks, commas, semicolons and colons inside a word belong to the name.
CommandLine ParseCommandWords(const std::vector<std::string>& words);
// Switches to 43 or 50 rows where the display allows it (silently staying at
// 25 otherwise) and opens the named file.
void ProcessCommandLine(Editor& ed, const std::vector<std::string>& words);
