/*
 * Checks that commands are found by key, name and id, and that they are offered or refused as the
 * editor's state demands. The lookups compare addresses, so they must return the table's own row
 * and not a copy. The availability tests start from the state TwoScreens builds: one applies a
 * small change to a new editor for each case, the other records and undoes a step in the fixture's
 * editor while switching screens.
 */
#include "editor/command_table.h"

#include <gtest/gtest.h>

#include <functional>

#include "editor/undo.h"
#include "tests/editor_fixture.h"

namespace {

TEST(CommandTable, LooksUpByKeyAndByName) {
  for (const Command& c : Commands()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CommandNamed(c.name), &c);
    EXPECT_EQ(&CommandOf(c.id), &c);
    // Rows without a key hold kNoKey, and looking that up must give null, so they are left out
    // here.
    if (c.key != kNoKey) {
      EXPECT_EQ(CommandForKey(c.key), &c);  // one row per key
    }
  }
  EXPECT_EQ(CommandForKey(kNoKey), nullptr);
  EXPECT_EQ(CommandForKey('a'), nullptr);
  EXPECT_EQ(CommandNamed("Mark size"), nullptr);
  EXPECT_EQ(CommandForKey(kKeyAltM)->id, kCmdMarkSize);
  EXPECT_EQ(CommandHelp(kCmdMarkSize), 10);
  for (const Command& c : Commands()) {  // rows not built yet bind nothing
    if (c.key != kNoKey) {
      // A row with a null run is still found by CommandForKey, but its key must not count as
      // having a command.
      EXPECT_EQ(KeyHasCommand(c.key), c.run != nullptr) << c.name;
    }
  }
  EXPECT_TRUE(KeyHasCommand(kKeyAltH));
}

// Two full screens of a named file, on screen 1, the cursor at the top.
void TwoScreens(Editor& e) {
  InitLibrary(e);
  e.screenCount = 2;
  e.screens[1].size = SizeWord(25, 80);
  e.screens[2].size = SizeWord(25, 80);
  e.helpFileName = "a.hlp";
}

struct CommandRules : EditorFixture {
  void SetUp() override {
    EditorFixture::SetUp();
    TwoScreens(ed);
  }
};

// Each case names a state, the change that makes it, a command and the expected answer. Mark size,
// for example, is allowed on row 23, where rows 23 to 25 remain, and refused on row 24, where only
// two remain.
TEST_F(CommandRules, MenuDisabledRules) {
  const struct {
    const char* what;
    std::function<void(Editor&)> set;
    CommandId id;
    bool unavailable;
  } kCases[] = {
      {"named file", [](Editor&) {}, kCmdSave, false},
      {"no name", [](Editor& e) { e.helpFileName.clear(); }, kCmdSave, true},
      {"no name", [](Editor& e) { e.helpFileName.clear(); }, kCmdQuit, false},
      {"no name, unchanged", [](Editor& e) { e.helpFileName.clear(); }, kCmdSaveAs, true},
      {"no name, changed",
       [](Editor& e) {
         // Without a name, unsaved changes are what make Save As available; the unchanged case
         // above is refused.
         e.helpFileName.clear();
         e.changed = true;
       },
       kCmdSaveAs, false},
      {"no name, unchanged", [](Editor& e) { e.helpFileName.clear(); }, kCmdAddNew, true},
      {"255 screens", [](Editor& e) { e.screenCount = kMaxScreens; }, kCmdAddNew, true},
      {"row 23 of 25", [](Editor& e) { e.cursorRow = 23; }, kCmdMarkSize, false},
      {"row 24 of 25", [](Editor& e) { e.cursorRow = 24; }, kCmdMarkSize, true},
      {"row 24 of 25", [](Editor& e) { e.cursorRow = 24; }, kCmdBoxDraw, true},
      {"one screen", [](Editor& e) { e.screenCount = 1; }, kCmdJumpTo, true},
      {"one screen", [](Editor& e) { e.screenCount = 1; }, kCmdAddLink, true},
      {"on a link", [](Editor& e) { e.links = {LinkEntry{1, 2, 4, 2}}; }, kCmdAddLink, true},
      {"beside a link",
       [](Editor& e) {
         // The link's text is in columns 2 to 4 and its markers in 1 and 5, so column 6 is the
         // first one beside it.
         e.links = {LinkEntry{1, 2, 4, 2}};
         e.cursorCol = 6;
       },
       kCmdAddLink, false},
      {"255 links",
       [](Editor& e) { e.links.assign(kMaxLinks, LinkEntry{3, 2, 4, 2}); }, kCmdAddLink, true},
      {"on a link", [](Editor& e) { e.links = {LinkEntry{1, 2, 4, 2}}; }, kCmdChangeLinkedScreen,
       false},
      {"no links", [](Editor&) {}, kCmdChangeLinkedScreen, true},
      {"beside a link",
       [](Editor& e) {
         e.links = {LinkEntry{1, 2, 4, 2}};
         e.cursorCol = 6;
       },
       kCmdLinkInfo, true},
      {"no links", [](Editor&) {}, kCmdTestLinkOperation, true},
      {"80 columns, all full", [](Editor&) {}, kCmdWidthToggle, true},
      {"40-column screens",
       [](Editor& e) {
         e.screens[1].size = SizeWord(25, 40);
         e.screens[2].size = SizeWord(25, 40);
       },
       kCmdWidthToggle, false},
      {"the last, new screen is wide",
       [](Editor& e) {
         // Screen 2 stays 80 columns wide, yet does not block the switch, because it is both the
         // last screen and the current one.
         e.screens[1].size = SizeWord(25, 40);
         e.current = 2;
       },
       kCmdWidthToggle, false},
      {"40 columns, changed",
       [](Editor& e) {
         e.width = 40;
         e.changed = true;
       },
       kCmdWidthToggle, true},
      {"50 rows",
       [](Editor& e) {
         e.width = 40;
         // This resizes the console that all cases share, not just this case's editor.
         SetTextRows(e.con, 50);
       },
       kCmdWidthToggle, true},
      {"fresh history", [](Editor&) {}, kCmdUndo, true},
      {"nothing copied", [](Editor&) {}, kCmdPaste, true},
      {"nothing copied", [](Editor&) {}, kCmdShowClipboard, true},
      {"a block copied", [](Editor& e) { e.clipboard.full = true; }, kCmdPaste, false},
      {"a block copied", [](Editor& e) { e.clipboard.full = true; }, kCmdShowClipboard, false},
      {"nothing copied", [](Editor&) {}, kCmdCopy, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.what) + " / " + CommandOf(c.id).name);
    // Undoes the 50 rows an earlier case may have left behind; the row limits above count on 25.
    SetTextRows(con, 25);
    // A new editor for each case keeps cleared names, links and clipboard flags from reaching the
    // next one.
    Editor fresh{con};
    TwoScreens(fresh);
    c.set(fresh);
    EXPECT_EQ(CommandUnavailable(fresh, c.id), c.unavailable);
  }
}

// Asking whether undo is possible on another screen leaves the history of
// the screen it belongs to alone.
TEST_F(CommandRules, UndoRulesAskWithoutDiscardingAHistory) {
  int request = kUndoRecord;
  // Recording a step on screen 1 gives undo something to go back to, but nothing to redo yet.
  UndoStep(ed, request, 1);
  EXPECT_FALSE(CommandUnavailable(ed, kCmdUndo));
  EXPECT_TRUE(CommandUnavailable(ed, kCmdRedo));
  ed.current = 2;
  EXPECT_TRUE(CommandUnavailable(ed, kCmdUndo));
  ed.current = 1;
  EXPECT_FALSE(CommandUnavailable(ed, kCmdUndo));
  // F9 takes back the one recorded step, so undo runs out and redo becomes possible.
  DispatchKey(ed, kKeyF9);
  EXPECT_TRUE(CommandUnavailable(ed, kCmdUndo));
  EXPECT_FALSE(CommandUnavailable(ed, kCmdRedo));
}

}  // namespace
