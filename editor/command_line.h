// SCRIBOX's command line: an optional help file name and the switches /43
// and /50, in any order.
#pragma once

#include <string>
#include <vector>

struct Editor;

struct CommandLine {
  std::string fileName;  // the last argument that is not a switch; may be empty
  bool rows43 = false;
  bool rows50 = false;
};

// The command tail as the program sees it: the arguments joined by blanks.
std::string JoinArguments(int argc, const char* const* argv);
// Splits at every space, comma, semicolon and colon; two separators in a row
// give an empty argument, so there is always one more argument than separators.
std::vector<std::string> SplitCommandTail(const std::string& tail);
CommandLine ParseCommandLine(const std::string& tail);
// Switches to 43 or 50 rows where the display allows it (silently staying at
// 25 otherwise) and opens the named file.
void ProcessCommandLine(Editor& ed, const std::string& tail);
