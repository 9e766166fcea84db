// The editor's six pull-down menus: the menu tree, its disabled rules and
// the dispatch of a choice. A menu row names its command; the command table
// gives its keystroke, help screen and rule. A choice whose command has a key
// places that key in the type-ahead buffer, so that the main loop runs it
// as if typed; the others run here.
//
// A new menu item is one row of kMenuRows in menu_command.cpp.
#pragma once

#include <span>

#include "editor/command_table.h"
#include "editor/menu_bar.h"

struct Editor;

struct MenuRow {
  int menu;  // 0 File .. 5 Help
  int item;  // 1-based
  const char* text;
  int hot;  // 0-based position of the hot letter
  CommandId command;
};

std::span<const MenuRow> MenuRows();
// Help screen numbers start at these for the items of each menu.
int MenuHelpBase(int menu);
// The tables of the menu engine as the editor's state gives them now.
void BuildMenus(const Editor& ed, MenuTexts& texts, MenuStates& states);
// Esc in the main loop: the menu, then the chosen command.
void MenuCommand(Editor& ed);
