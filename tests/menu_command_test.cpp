#include "editor/menu_command.h"

#include "editor/command_table.h"
#include "tests/editor_fixture.h"
#include "tests/storage_fixture.h"

namespace {

struct Menus : EditorInTempDir {
  // Where the menu opens next, as if it had been left there.
  void LeftAt(int menu, int item) {
    ed.menuNumber = menu;
    ed.menuItem = item;
    ed.menuEngine.lastMenu = menu;
  }
};

TEST(MenuRows, EachItemTakesItsHelpScreenFromItsCommand) {
  // The help screen of an item is its menu's base plus its number.
  for (const MenuRow& r : MenuRows()) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(CommandHelp(r.command), MenuHelpBase(r.menu) + r.item);
    EXPECT_LT(static_cast<size_t>(r.hot), std::string(r.text).size());
  }
}

// The keys waiting in the type-ahead buffer.
std::vector<int> Waiting(Console& con) {
  std::vector<int> keys;
  for (const KeyEvent& k : con.keys) keys.push_back(k.code);
  return keys;
}

TEST_F(Menus, AKeyedChoicePlacesItsKeystrokeOnly) {
  OpenFixture("a.hlp", {Full("one"), Full("two"), Full("three")});
  FillWithPattern(con);
  const CellBuffer before = con.cells;
  struct Case {
    std::vector<int> keys;
    std::vector<int> placed;
  } cases[] = {
      {{kKeyDown, kKeyEnter}, {kKeyAltO}},         // File, Open
      {{kKeyRight, 'j'}, {kKeyAltJ}},              // Screen, Jump To by its letter
      {{kKeyRight, 's'}, {kKeyF4}},                // Display Size, letter at position 8
      {{kKeyLeft, 't'}, {}},                       // Help, Table of Contents: direct
      {{kKeyEsc}, {}},
  };
  ed.ownHelpFile = OwnHelpFile(41);
  for (const Case& c : cases) {
    ClearKeys(con);  // the main loop would have read the last one
    LeftAt(0, 1);
    for (int k : c.keys) fe.Key(k);
    // Table of Contents shows its help screen until Esc.
    if (c.keys.back() == 't') fe.Key(kKeyEsc);
    MenuCommand(ed);
    EXPECT_TRUE(fe.ScriptDone());
    EXPECT_EQ(Waiting(con), c.placed);
    EXPECT_EQ(con.cells, before);
  }
}

TEST_F(Menus, EscAltTapAndAClickOutsideDoNothing) {
  OpenFixture("a.hlp", {Full("one"), Full("two")});
  const CellBuffer before = con.cells;
  for (int way = 0; way < 3; ++way) {
    if (way == 0) fe.Key(kKeyEsc);
    if (way == 1) {
      fe.Alt(true);
      fe.Alt(false);
    }
    if (way == 2) fe.Click(20, 60);
    MenuCommand(ed);
    EXPECT_TRUE(fe.ScriptDone());
    EXPECT_TRUE(con.keys.empty());
    EXPECT_EQ(con.cells, before);
    EXPECT_EQ(ed.helpFileName, "a.hlp");
  }
}

bool ItemDisabled(const Editor& ed, int menu, int item) {
  MenuTexts texts;
  MenuStates states;
  BuildMenus(ed, texts, states);
  return (states[static_cast<size_t>(menu)][static_cast<size_t>(item)] & 0xFF) != 0;
}

TEST_F(Menus, DisabledRulesFollowTheEditorsState) {
  OpenFixture("a.hlp", {Full("\x11two\x10", "One", {LinkEntry{1, 2, 4, 2}}), Full("two", "Two")});
  MenuTexts texts;
  MenuStates states;
  BuildMenus(ed, texts, states);
  EXPECT_EQ(states[3][0], 0);
  EXPECT_FALSE(ItemDisabled(ed, 0, 4));  // Save
  EXPECT_FALSE(ItemDisabled(ed, 1, 5));  // Jump To
  EXPECT_TRUE(ItemDisabled(ed, 2, 9));   // Undo: nothing done yet

  ed.cursorRow = 1;
  ed.cursorCol = 3;                      // on the link
  EXPECT_TRUE(ItemDisabled(ed, 3, 1));   // Add: the cursor is on a link
  EXPECT_FALSE(ItemDisabled(ed, 3, 2));  // Change Linked Screen
  EXPECT_FALSE(ItemDisabled(ed, 3, 4));  // Information
  ed.cursorCol = 20;
  EXPECT_FALSE(ItemDisabled(ed, 3, 1));
  EXPECT_TRUE(ItemDisabled(ed, 3, 2));
  EXPECT_FALSE(ItemDisabled(ed, 3, 3));  // Test Link Operation: the screen has a link
  ed.cursorRow = 24;
  EXPECT_TRUE(ItemDisabled(ed, 1, 3));  // Mark Size needs three rows
  EXPECT_TRUE(ItemDisabled(ed, 2, 5));  // Box Draw too
  ed.cursorRow = 1;
  ed.changed = true;
  EXPECT_TRUE(ItemDisabled(ed, 1, 6));  // Width Toggle with unsaved changes

  // A file of one screen: the Hyperlink title is stepped over; Jump To is off.
  InitLibrary(ed);
  StartUnnamed();
  BuildMenus(ed, texts, states);
  EXPECT_NE(states[3][0], 0);
  EXPECT_TRUE(ItemDisabled(ed, 1, 5));
  // No name and no changes: nothing to save, print or add to.
  for (auto [menu, item] : {std::pair{0, 4}, {0, 5}, {0, 6}, {1, 1}})
    EXPECT_TRUE(ItemDisabled(ed, menu, item)) << menu << "," << item;
  EXPECT_FALSE(ItemDisabled(ed, 0, 1));  // New
  LeftAt(2, 1);
  fe.Key(kKeyRight);
  fe.Key(kKeyEsc);
  MenuCommand(ed);
  EXPECT_EQ(ed.menuNumber, 4);
}

TEST_F(Menus, SaveAsWithoutANameGoesThroughSave) {
  StartUnnamed();
  ed.changed = true;
  LeftAt(0, 1);
  fe.Key('a');
  MenuCommand(ed);
  EXPECT_EQ(Waiting(con), std::vector<int>{kKeyAltS});
}

TEST_F(Menus, F1ShowsTheItemsHelpScreenAndTheMenuStays) {
  OpenFixture("a.hlp", {Full("one"), Full("two")});
  ed.ownHelpFile = OwnHelpFile(50);
  const struct {
    int menu, item;
    std::string help;
  } cases[] = {{1, 4, "Help 11"}, {1, 5, "Help 12"}, {4, 7, "Help 36"}, {2, 10, "Help 25"}};
  for (const auto& c : cases) {
    LeftAt(c.menu, c.item);
    fe.frames.clear();
    fe.Key(kKeyF1);
    fe.Key(kKeyEsc);  // leaves the help
    fe.Click(4, 1, kButtonRight);  // the right button: help again
    fe.Key(kKeyEsc);
    fe.Key(kKeyEsc);  // closes the menu
    MenuCommand(ed);
    EXPECT_TRUE(fe.ScriptDone());
    int shown = 0;
    for (const CellBuffer& f : fe.frames) shown += FrameText(f, 13, 31, static_cast<int>(c.help.size())) == c.help;
    EXPECT_GE(shown, 2) << c.help;
    EXPECT_EQ(ed.menuNumber, c.menu);
    EXPECT_EQ(ed.menuItem, c.item);
  }
}

TEST_F(Menus, NewStartsAnEmptyFile) {
  OpenFixture("a.hlp", {Full("one", "First"), Full("two", "Second"), Full("three")});
  ed.current = 2;
  ed.cursorRow = 5;
  ed.cursorCol = 9;
  ed.links = {LinkEntry{1, 2, 4, 1}};
  LeftAt(0, 2);
  fe.Key(kKeyHome);
  fe.Key(kKeyEnter);
  MenuCommand(ed);
  EXPECT_TRUE(fe.ScriptDone());
  EXPECT_EQ(ed.screenCount, 1);
  EXPECT_EQ(ed.current, 1);
  EXPECT_EQ(ed.cursorRow, 1);
  EXPECT_EQ(ed.cursorCol, 1);
  EXPECT_TRUE(ed.links.empty());
  EXPECT_TRUE(ed.helpFileName.empty());
  EXPECT_FALSE(ed.changed);
  for (int s = 1; s <= 255; ++s)
    ASSERT_EQ(std::string(ed.screens[static_cast<size_t>(s)].title.begin(),
                          ed.screens[static_cast<size_t>(s)].title.end()),
              std::string(20, ' '));
  EXPECT_EQ(ed.screens[1].size, SizeWord(25, 80));
  EXPECT_EQ(DisplayRowText(con, 1), std::string(80, ' '));
}

TEST_F(Menus, WidthToggleTwiceComesBack) {
  OpenFixture("a.hlp", {TextScreen(10, 30, {"narrow"})});
  for (int width : {40, 80}) {
    LeftAt(1, 6);
    fe.Key(kKeyEnter);
    MenuCommand(ed);
    EXPECT_EQ(ed.width, width);
    EXPECT_EQ(ed.screens[1].size, SizeWord(25, width));
    EXPECT_EQ(CellAt(con, 5, 60, false), width == 40 ? 177 : ' ');
  }
}

}  // namespace

namespace {

TEST_F(Menus, TheMenuReopensWhereItWasLeft) {
  OpenFixture("a.hlp", {Full("one"), Full("two"), Full("three")});
  fe.Key(kKeyRight);
  fe.Key(kKeyDown);
  fe.Key(kKeyEsc);
  MenuCommand(ed);
  fe.frames.clear();
  fe.Key(kKeyEsc);
  MenuCommand(ed);
  // The first frame shown: " Screen " open with "Title..." highlighted.
  const CellBuffer& f = fe.frames.front();
  EXPECT_EQ(FrameAttr(f, 1, 12), 7);
  EXPECT_EQ(FrameText(f, 4, 12, 8), "Title...");
  EXPECT_EQ(FrameAttr(f, 4, 11), 7);
  EXPECT_EQ(FrameAttr(f, 3, 11), 112);
}

}  // namespace

namespace {

// Every item of every menu on a three-screen linked file: an item is either
// disabled by its rule, or choosing it places its command's key (which the
// main loop runs) or runs its command here. Nothing is left without a command.
TEST_F(Menus, EveryItemRunsItsCommandOrIsDisabledByItsRule) {
  const std::vector<FixtureScreen> linked = {
      Full("\x11Two\x10 and \x11Three\x10", "One", {LinkEntry{1, 2, 4, 2}, LinkEntry{1, 11, 15, 3}}),
      Full("\x11One\x10", "Two", {LinkEntry{1, 2, 4, 1}}), Full("three", "Three")};
  OpenFixture("linked.hlp", linked);
  ed.ownHelpFile = OwnHelpFile(41);
  ed.clipboard.full = true;
  ed.clipboard.height = ed.clipboard.width = 1;
  ed.clipboard.cells = {MakeCell('x', 7)};
  int disabled = 0, placed = 0, direct = 0;
  for (const MenuRow& r : MenuRows()) {
    SCOPED_TRACE(r.text);
    const Command& c = CommandOf(r.command);
    ASSERT_NE(c.run, nullptr) << "no command";
    ed.cursorRow = 1;
    ed.cursorCol = 3;  // on the first link
    ed.changed = false;
    ClearKeys(con);
    fe.script.clear();
    LeftAt(r.menu, r.item);
    fe.Key(kKeyEnter);
    // Whatever the command opens, Esc leaves it; the last Esc leaves the
    // menu when the item was disabled.
    for (int i = 0; i < 4; ++i) fe.Key(kKeyEsc);
    MenuCommand(ed);
    if (CommandUnavailable(ed, r.command)) {
      ++disabled;
      EXPECT_TRUE(con.keys.empty());
    } else if (c.key != kNoKey) {
      ++placed;
      EXPECT_EQ(Waiting(con), std::vector<int>{c.key});
      EXPECT_EQ(CommandForKey(c.key), &c);
    } else {
      ++direct;
      EXPECT_TRUE(con.keys.empty());
    }
    if (r.command == kCmdNew) OpenFixture("linked.hlp", linked);  // the file back
  }
  // Each kind is met: the rules are not all off, nor all on.
  EXPECT_GT(disabled, 0);
  EXPECT_GT(placed, 20);
  EXPECT_GT(direct, 5);
}

}  // namespace
