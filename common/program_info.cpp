/*
 * Scans the arguments in order and answers the first --version or --help, so the earlier wins when
 * both are given.
 */
#include "common/program_info.h"

#include <cstdio>

#ifndef PROGRAM_VERSION
// Stands in when the build defines no version.
#define PROGRAM_VERSION "0"
#endif

bool AnswerInfoRequest(const std::vector<std::string>& args, const std::string& program,
                       const std::string& usage) {
  for (const std::string& a : args) {
    if (a == "--version") {
      std::printf("%s %s\n", program.c_str(), PROGRAM_VERSION);
      return true;
    }
    if (a == "--help") {
      std::fputs(usage.c_str(), stdout);
      return true;
    }
  }
  return false;
}
