// Help for what runs: the program in the foreground of the shell's terminal
// and the help screen titled after it.
#pragma once

#include <string>

#include "common/files.h"

// The command name of the foreground process group of the pseudo-terminal
// (its leader's); empty when it cannot be told.
std::string ForegroundProgram(int ptyMaster);
// The first screen whose title starts with the program's name, in either
// case; 0 when none does or the file cannot be read.
int ProgramScreen(Files& files, const std::string& fileName, const std::string& program);
