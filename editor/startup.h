// SCRIBOX from start to end: set-up, title screen, command line, the main
// loop and putting the display back.
#pragma once

#include <string>
#include <vector>

#include "common/files.h"

struct Editor;

constexpr int kTitleTicks = 245;  // the title goes after more ticks than this

// SCRIBOX.HLP beside the program; else the one in dataDir when that exists;
// else the (missing) one beside the program.
std::string FindOwnHelpFile(Files& files, const std::string& programPath,
                            const std::string& dataDir);
// The title, until a key (consumed), a mouse press or more than 245 ticks.
void ShowTitleScreen(Editor& ed);
// The editor's own title, drawn when SCRIBOX.HLP cannot show one.
void DrawOwnTitle(Editor& ed);
// The whole run. ed.ownHelpFile, when already set, is kept (tests set it).
void RunEditor(Editor& ed, const std::vector<std::string>& words);
