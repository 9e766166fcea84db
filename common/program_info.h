// --help and --version: answered on standard output before a program touches
// the terminal or anything else.
#pragma once

#include <string>
#include <vector>

// When the arguments hold --help or --version, prints the usage text or the
// version of the program and returns true: the program then exits with 0.
bool AnswerInfoRequest(const std::vector<std::string>& args, const std::string& program,
                       const std::string& usage);
