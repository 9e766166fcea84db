// Open, Save and Quit: the commands that guard and store the help file.
#pragma once

struct Editor;

void OpenCommand(Editor& ed);  // Alt+O
void SaveCommand(Editor& ed);  // Alt+S
