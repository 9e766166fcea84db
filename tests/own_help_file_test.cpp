// The built SCRIBOX.HLP through the editor's viewer: every help screen the
// editor opens can be shown, F1's links lead where they say, and the command
// table and the help agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/headless_frontend.h"
#include "common/help_viewer.h"
#include "editor/context_help.h"
#include "editor/command_table.h"
#include "editor/menu_command.h"
#include "editor/screen_library.h"
#include "editor/startup.h"
#include "tests/recording_frontend.h"

namespace {

const std::string kOwnHelp = std::string(TEST_BINARY_DIR) + "/editor/SCRIBOX.HLP";

// The display after showing screen s alone, display-only, over a blank display.
CellBuffer DrawnAlone(int s) {
  HeadlessFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  Files files;
  int screen = s;
  ViewHelp(con, files, EditorViewerHost(), kOwnHelp, screen, 0, 0, true);
  return con.cells;
}

HelpTable ReadTable() {
  Files files;
  HelpTable table;
  int handle = OpenFile(files, kOwnHelp, OpenMode::kRead);
  if (handle >= 0) {
    ReadHelpTable(files, handle, true, table);
    CloseFile(files, handle);
  }
  return table;
}

// The keys page's labels and the codes each one stands for.
struct KeyLabel {
  const char* label;
  std::vector<int> codes;
};
const std::vector<KeyLabel>& KeyPageLabels() {
  static const std::vector<KeyLabel> kLabels = {
      {"Arrows", {kKeyUp, kKeyDown, kKeyLeft, kKeyRight}},
      {"Home/End", {kKeyHome, kKeyEnd}},
      {"Ctrl+Home/End", {kKeyCtrlHome, kKeyCtrlEnd}},
      {"Ctrl+Left/Right", {kKeyCtrlLeft, kKeyCtrlRight}},
      {"Tab", {kKeyTab}},
      {"Enter", {kKeyEnter}},
      {"Backspace", {kKeyBackspace}},
      {"PgUp/PgDn", {kKeyPgUp, kKeyPgDn}},
      {"Ctrl+PgUp/PgDn", {kKeyCtrlPgUp, kKeyCtrlPgDn}},
      {"Esc", {kKeyEsc}},     {"F1", {kKeyF1}},       {"F2", {kKeyF2}},
      {"F3", {kKeyF3}},       {"F4", {kKeyF4}},       {"F5", {kKeyF5}},
      {"F6", {kKeyF6}},       {"F7", {kKeyF7}},       {"F8", {kKeyF8}},
      {"F9", {kKeyF9}},       {"Shift+F9", {kKeyShiftF9}}, {"F10", {kKeyF10}},
      {"Ins", {kKeyIns}},     {"Del", {kKeyDel}},     {"Alt+A", {kKeyAltA}},
      {"Alt+B", {kKeyAltB}},  {"Alt+C", {kKeyAltC}},  {"Alt+D", {kKeyAltD}},
      {"Alt+F", {kKeyAltF}},  {"Alt+H", {kKeyAltH}},  {"Alt+I", {kKeyAltI}},
      {"Alt+J", {kKeyAltJ}},  {"Alt+L", {kKeyAltL}},  {"Alt+M", {kKeyAltM}},
      {"Alt+N", {kKeyAltN}},  {"Alt+O", {kKeyAltO}},  {"Alt+P", {kKeyAltP}},
      {"Alt+Q", {kKeyAltQ}},  {"Alt+S", {kKeyAltS}},  {"Alt+T", {kKeyAltT}},
      {"Alt+W", {kKeyAltW}},
  };
  return kLabels;
}

// The rows of the keys page as shown.
std::vector<std::string> KeysPageRows() {
  HeadlessFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  Files files;
  int screen = CommandHelp(kCmdEditingHelp);
  std::vector<std::string> rows;
  if (!ViewHelp(con, files, EditorViewerHost(), kOwnHelp, screen, 0, 0, true)) return rows;
  for (int row = 1; row <= con.rows; ++row) rows.push_back(DisplayRowText(con, row));
  return rows;
}

}  // namespace

TEST(BuiltOwnHelp, EveryHelpScreenShowsAndEveryLinkLeadsToAScreen) {
  Files files;
  ASSERT_TRUE(FileExists(files, kOwnHelp)) << "SCRIBOX.HLP is not built";
  HelpTable table = ReadTable();
  ASSERT_GE(table.count, CommandHelp(kCmdEditingHelp));
  for (int s = 1; s <= table.count; ++s) {
    SCOPED_TRACE(s);
    HeadlessFrontend fe;
    Console con;
    ConsoleInit(con, &fe);
    int screen = s;
    EXPECT_TRUE(ViewHelp(con, files, EditorViewerHost(), kOwnHelp, screen, 0, 0, true));
    int handle = OpenFile(files, kOwnHelp, OpenMode::kRead);
    HelpScreen shown;
    ASSERT_EQ(ReadHelpScreen(files, handle, table, s, kMaxLinks, shown), HelpCheck::kOk);
    CloseFile(files, handle);
    for (const LinkEntry& l : shown.links) {
      EXPECT_GE(l.target, 1);
      EXPECT_LE(l.target, table.count);
    }
  }
}

TEST(BuiltOwnHelp, F1ShowsScreen50AndItsSecondLinkLeadsOn) {
  Files probe;
  ASSERT_TRUE(FileExists(probe, kOwnHelp)) << "SCRIBOX.HLP is not built";
  HelpTable table = ReadTable();
  ASSERT_GE(table.count, CommandHelp(kCmdEditingHelp));
  HelpScreen editing;
  int handle = OpenFile(probe, kOwnHelp, OpenMode::kRead);
  ASSERT_EQ(ReadHelpScreen(probe, handle, table, CommandHelp(kCmdEditingHelp), kMaxLinks, editing), HelpCheck::kOk);
  CloseFile(probe, handle);
  ASSERT_GE(editing.links.size(), 2u);
  // The link block is in reading order, so Tab goes to the second entry.
  int target = editing.links[1].target;

  RecordingFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  Editor ed{con};
  ed.ownHelpFile = kOwnHelp;
  fe.Key(' ');  // leaves the title
  fe.Key(kKeyF1);
  fe.Key(kKeyTab);
  fe.Key(kKeyEnter);
  fe.Key(kKeyEsc);
  fe.Key(kKeyAltQ);
  RunEditor(ed, {});
  ASSERT_TRUE(fe.ScriptDone());
  // Frames: the title, the loop before F1, screen 50 before Tab and before
  // Enter, the target before Esc, the loop before Alt+Q.
  ASSERT_EQ(fe.frames.size(), 6u);
  EXPECT_EQ(fe.frames[0], DrawnAlone(kHelpTitleScreen));
  EXPECT_EQ(fe.frames[2], DrawnAlone(CommandHelp(kCmdEditingHelp)));
  EXPECT_EQ(fe.frames[4], DrawnAlone(target));
  EXPECT_EQ(fe.frames[5], fe.frames[1]);
}

// The editing keys page marks with " *" the keys that have no command in
// this build, and only those, so the help cannot promise what F1's reader
// would then find missing.
TEST(BuiltOwnHelp, EditingKeysPageMarksExactlyTheKeysWithoutACommand) {
  Files probe;
  ASSERT_TRUE(FileExists(probe, kOwnHelp)) << "SCRIBOX.HLP is not built";
  HeadlessFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  Files files;
  int screen = CommandHelp(kCmdEditingHelp);
  ASSERT_TRUE(ViewHelp(con, files, EditorViewerHost(), kOwnHelp, screen, 0, 0, true));
  const struct {
    const char* label;
    int code;
  } kKeys[] = {
      {"Esc", kKeyEsc},      {"F1", kKeyF1},        {"F2", kKeyF2},        {"F3", kKeyF3},
      {"F4", kKeyF4},        {"F5", kKeyF5},        {"F6", kKeyF6},        {"F7", kKeyF7},
      {"F8", kKeyF8},        {"F9", kKeyF9},        {"Shift+F9", kKeyShiftF9},
      {"F10", kKeyF10},      {"Ins", kKeyIns},      {"Del", kKeyDel},      {"Alt+A", kKeyAltA},
      {"Alt+B", kKeyAltB},   {"Alt+C", kKeyAltC},   {"Alt+D", kKeyAltD},   {"Alt+F", kKeyAltF},
      {"Alt+H", kKeyAltH},   {"Alt+I", kKeyAltI},   {"Alt+J", kKeyAltJ},   {"Alt+L", kKeyAltL},
      {"Alt+M", kKeyAltM},   {"Alt+N", kKeyAltN},   {"Alt+O", kKeyAltO},   {"Alt+P", kKeyAltP},
      {"Alt+Q", kKeyAltQ},   {"Alt+S", kKeyAltS},   {"Alt+T", kKeyAltT},   {"Alt+W", kKeyAltW},
  };
  for (const auto& k : kKeys) {
    SCOPED_TRACE(k.label);
    const std::string word = std::string(" ") + k.label + " ";
    int found = 0;
    for (int row = 1; row <= con.rows; ++row) {
      const std::string text = DisplayRowText(con, row);
      for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++found;
        const bool marked = text[at + word.size()] == '*';
        EXPECT_EQ(marked, !KeyHasCommand(k.code));
      }
    }
    EXPECT_EQ(found, 1);
  }
}

// A command's own page says it is missing exactly when its key runs nothing.
TEST(BuiltOwnHelp, CommandPagesSayWhetherTheirKeyWorks) {
  Files probe;
  ASSERT_TRUE(FileExists(probe, kOwnHelp)) << "SCRIBOX.HLP is not built";
  const struct {
    int screen;
    int code;
  } kPages[] = {
      {2, kKeyAltO},  {3, kKeyF3},    {4, kKeyAltS},  {7, kKeyAltQ},      {8, kKeyAltN},
      {9, kKeyAltT},  {10, kKeyAltM}, {11, kKeyF2},   {12, kKeyAltJ},     {14, kKeyF4},
      {15, kKeyF10},  {16, kKeyF7},   {17, kKeyF8},   {19, kKeyAltP},     {20, kKeyAltB},
      {21, kKeyAltF}, {22, kKeyF5},   {23, kKeyF6},   {24, kKeyF9},       {25, kKeyShiftF9},
      {26, kKeyAltH}, {30, kKeyAltI}, {31, kKeyAltD}, {32, kKeyIns},      {33, kKeyDel},
      {34, kKeyAltC}, {35, kKeyAltA}, {36, kKeyAltL}, {37, kKeyAltW},
  };
  for (const auto& p : kPages) {
    SCOPED_TRACE(p.screen);
    HeadlessFrontend fe;
    Console con;
    ConsoleInit(con, &fe);
    Files files;
    int screen = p.screen;
    ASSERT_TRUE(ViewHelp(con, files, EditorViewerHost(), kOwnHelp, screen, 0, 0, true));
    bool saysMissing = false;
    for (int row = 1; row <= con.rows; ++row)
      saysMissing |= DisplayRowText(con, row).find("not in this version") != std::string::npos;
    EXPECT_EQ(saysMissing, !KeyHasCommand(p.code));
  }
}

// Every help screen of the command table is in the file and shows.
TEST(BuiltOwnHelp, EveryCommandsHelpScreenIsInTheFile) {
  Files files;
  ASSERT_TRUE(FileExists(files, kOwnHelp)) << "SCRIBOX.HLP is not built";
  HelpTable table = ReadTable();
  for (const Command& c : Commands()) {
    if (c.helpScreen == kNoHelp) continue;
    SCOPED_TRACE(c.name);
    ASSERT_GE(c.helpScreen, 1);
    ASSERT_LE(c.helpScreen, table.count);
    HeadlessFrontend fe;
    Console con;
    ConsoleInit(con, &fe);
    int screen = c.helpScreen;
    EXPECT_TRUE(ViewHelp(con, files, EditorViewerHost(), kOwnHelp, screen, 0, 0, true));
  }
}

// Every key that runs a command is on the keys page, once, without the
// "not in this version" mark; and a keyed command's own page says it is
// missing exactly when it has no run function yet.
TEST(BuiltOwnHelp, EveryKeyWithACommandIsOnTheKeysPage) {
  Files files;
  ASSERT_TRUE(FileExists(files, kOwnHelp)) << "SCRIBOX.HLP is not built";
  const std::vector<std::string> page = KeysPageRows();
  ASSERT_FALSE(page.empty());
  for (const Command& c : Commands()) {
    if (c.key == kNoKey || c.run == nullptr) continue;
    SCOPED_TRACE(c.name);
    const char* label = nullptr;
    for (const KeyLabel& k : KeyPageLabels())
      for (int code : k.codes)
        if (code == c.key) label = k.label;
    ASSERT_NE(label, nullptr) << "no label for key " << c.key;
    const std::string word = std::string(" ") + label + " ";
    int found = 0;
    for (const std::string& text : page)
      for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++found;
        EXPECT_NE(text[at + word.size()], '*');
      }
    EXPECT_EQ(found, 1);
  }
  for (const Command& c : Commands()) {
    if (c.key == kNoKey || c.helpScreen == kNoHelp || c.helpScreen == CommandHelp(kCmdEditingHelp))
      continue;
    SCOPED_TRACE(c.name);
    HeadlessFrontend fe;
    Console con;
    ConsoleInit(con, &fe);
    int screen = c.helpScreen;
    ASSERT_TRUE(ViewHelp(con, files, EditorViewerHost(), kOwnHelp, screen, 0, 0, true));
    bool saysMissing = false;
    for (int row = 1; row <= con.rows; ++row)
      saysMissing |= DisplayRowText(con, row).find("not in this version") != std::string::npos;
    EXPECT_EQ(saysMissing, c.run == nullptr);
  }
}

// A menu item's page says it is missing exactly when its command is not built.
TEST(BuiltOwnHelp, MenuItemPagesSayWhetherTheirCommandWorks) {
  Files files;
  ASSERT_TRUE(FileExists(files, kOwnHelp)) << "SCRIBOX.HLP is not built";
  for (const MenuRow& r : MenuRows()) {
    SCOPED_TRACE(r.text);
    HeadlessFrontend fe;
    Console con;
    ConsoleInit(con, &fe);
    int screen = CommandHelp(r.command);
    ASSERT_TRUE(ViewHelp(con, files, EditorViewerHost(), kOwnHelp, screen, 0, 0, true));
    bool saysMissing = false;
    for (int row = 1; row <= con.rows; ++row)
      saysMissing |= DisplayRowText(con, row).find("not in this version") != std::string::npos;
    EXPECT_EQ(saysMissing, CommandOf(r.command).run == nullptr);
  }
  // The menu's own page says nothing is missing either.
  HeadlessFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  int screen = CommandHelp(kCmdUsingThisMenu);
  ASSERT_TRUE(ViewHelp(con, files, EditorViewerHost(), kOwnHelp, screen, 0, 0, true));
  for (int row = 1; row <= con.rows; ++row)
    EXPECT_EQ(DisplayRowText(con, row).find("not in this version"), std::string::npos);
}
