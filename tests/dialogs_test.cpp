/*
 * Queues keys, clicks and clock ticks on a scripted frontend, runs one of the editor's modal
 * dialogs on them, and checks its answer, the cells it painted and the files on disk. The script
 * has to be queued before the call, because the dialog consumes it before returning. ScriptDone
 * afterwards shows that the dialog took the whole script and did not end early. Steps within a
 * test share one editor, so later ones start from what earlier ones left.
 */
#include "editor/confirm_dialogs.h"
#include "editor/info_dialogs.h"
#include "editor/screen_picker.h"
#include "tests/storage_fixture.h"

namespace {

using Dialogs = EditorInTempDir;

// True means the caller may go on, false that it must stay. No therefore gives true without
// storing, while Esc and C give false.
TEST_F(Dialogs, ConfirmSaveAnswersByKeyAndButton) {
  OpenFixture("a.hlp", {Full("one")});
  struct Case {
    std::vector<int> keys;  // ignored keys first, the answer last
    bool want;
    bool stored;
  } cases[] = {
      {{'n'}, true, false},
      {{'N'}, true, false},
      {{kKeyEnter, 'x', kKeyEsc}, false, false},
      {{'c'}, false, false},
      {{'y'}, true, true},
  };
  // The yes case has to come last: once a.hlp holds "changed", a case expecting nothing stored
  // would fail.
  for (const Case& c : cases) {
    Paint("changed");
    for (int k : c.keys) fe.Key(k);
    EXPECT_EQ(ConfirmSave(ed, 1), c.want);
    EXPECT_EQ(ReadBytes(dir / "a.hlp") == BuildHelpFile({Full("changed")}), c.stored);
    EXPECT_TRUE(fe.ScriptDone());
  }
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Save changes before continuing?"));
  const CellBuffer& shown = fe.frames.back();
  EXPECT_EQ(FrameText(shown, 15, 21, 40), "< Yes >  < No >  < Cancel >  < F1 Help >");
  // The row starts at column 21, so column 23 is the Y of "Yes" and column 52 the F of "F1".
  // Attribute 127 is foreground 15 on background 7.
  EXPECT_EQ(FrameAttr(shown, 15, 23), 127);
  EXPECT_EQ(FrameAttr(shown, 15, 52), 127);

  // Clicks: on the message line nothing, on "< No >" the answer No.
  Paint("clicked");
  fe.Click(12, 30);
  fe.Click(15, 33);
  EXPECT_TRUE(ConfirmSave(ed, 1));
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(Dialogs, ConfirmSaveWithAFailedStoreStays) {
  OpenFixture("a.hlp", {Full("one")});
  Paint("changed");
  // With its file gone the store fails, so a yes must not let the caller go on and lose the edits.
  std::filesystem::remove(dir / "a.hlp");
  fe.Key('y');
  fe.Key(' ');  // the store's message
  EXPECT_FALSE(ConfirmSave(ed, 1));
  EXPECT_TRUE(ed.changed);
}

TEST_F(Dialogs, ConfirmClearTakesYesNoAndTheirButtons) {
  struct Case {
    std::vector<int> keys;
    bool want;
  } cases[] = {{{'y'}, true}, {{'Y'}, true}, {{'c', kKeyEnter, 'n'}, false}, {{kKeyEsc}, false}};
  for (const Case& c : cases) {
    for (int k : c.keys) fe.Key(k);
    EXPECT_EQ(ConfirmClear(ed), c.want);
  }
  fe.Click(15, 30);
  EXPECT_TRUE(ConfirmClear(ed));
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Do you really want to clear this screen?"));
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(Dialogs, ScreenInformationShowsTheFacts) {
  OpenFixture("demo.hlp", {Full("one"), Full("two", "Second screen")});
  ed.current = 2;
  ed.links = {LinkEntry{2, 3, 5, 1}};
  ed.boxStyle = 2;
  // Text beneath the dialog, to prove afterwards that closing it restores the cells it covered.
  PrintAt(con, "under", 10, 30, 7);
  fe.Key('k');
  ed.attr = 31;
  ShowScreenInfo(ed);
  const CellBuffer& f = fe.frames.back();
  EXPECT_EQ(FrameText(f, 8, 32, 18), "SCREEN INFORMATION");
  EXPECT_EQ(FrameText(f, 10, 20, 19), "From File: DEMO.HLP");
  EXPECT_EQ(FrameText(f, 11, 20, 43), "Current Screen Title : Second screen       ");
  EXPECT_EQ(FrameText(f, 12, 20, 24), "Current Screen Number: 2");
  EXPECT_EQ(FrameText(f, 13, 20, 24), "# of Links in Screen : 1");
  EXPECT_EQ(FrameText(f, 14, 20, 28), "Current Box Style    : \xCC\xCD\xCD\xCD\xB9");
  EXPECT_EQ(FrameText(f, 15, 43, 6), "* 31 *");
  EXPECT_EQ(FrameAttr(f, 15, 43), 31);
  EXPECT_EQ(DisplayText(con, 10, 30, 5), "under");  // put back

  InitLibrary(ed);
  StartUnnamed();
  fe.Key('k');
  ShowScreenInfo(ed);
  EXPECT_EQ(FrameText(fe.frames.back(), 10, 20, 30), "This screen is not from a file");
}

TEST_F(Dialogs, ScreenInformationIgnoresAKeyTypedBeforeButLinkInformationTakesIt) {
  OpenFixture("a.hlp", {Full("one"), Full("two", "Target")});
  // The cursor at column 12 lies inside the link's columns 10 to 14. The dialog reports 7
  // characters, two more than those five cells.
  ed.links = {LinkEntry{1, 10, 14, 2}};
  ed.cursorRow = 1;
  ed.cursorCol = 12;
  con.keys.push_back(KeyEvent{'a', 0});
  ShowLinkInfo(ed);  // ends at once on the waiting key
  EXPECT_TRUE(con.keys.empty());
  fe.Key('k');
  ShowLinkInfo(ed);
  const CellBuffer& f = fe.frames.back();
  EXPECT_EQ(FrameText(f, 10, 20, 22), "Link Number        : 1");
  EXPECT_EQ(FrameText(f, 11, 20, 33), "Link Length        : 7 Characters");
  EXPECT_EQ(FrameText(f, 12, 20, 22), "Linked Screen #    : 2");
  EXPECT_EQ(FrameText(f, 13, 20, 27), "Linked Screen Title: Target");

  // Had the dialog ended on the waiting 'a', the scripted 'k' would be left over and ScriptDone
  // would fail.
  con.keys.push_back(KeyEvent{'a', 0});
  fe.Key('k');
  ShowScreenInfo(ed);
  EXPECT_TRUE(fe.ScriptDone());

  fe.Click(3, 3);
  ShowLinkInfo(ed);
  EXPECT_TRUE(fe.ScriptDone());
}

TEST(InfoDialogClicks, AClickWhosePressAndReleaseCameTogetherEndsEither) {
  CoalescingFrontend fe{25, 80};
  Console con;
  ConsoleInit(con, &fe);
  Editor ed{con};
  InitLibrary(ed);
  ed.screenCount = 2;
  ed.current = 1;
  ed.screens[1].size = SizeWord(25, 80);
  ed.links = {LinkEntry{1, 10, 14, 2}};
  ed.cursorRow = 1;
  ed.cursorCol = 12;
  fe.Click(3, 3);
  ShowLinkInfo(ed);
  EXPECT_TRUE(fe.ScriptDone());
  fe.Click(3, 3);
  ShowScreenInfo(ed);
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(Dialogs, ScreenPickerListsTheOtherScreens) {
  std::vector<FixtureScreen> list;
  for (int i = 1; i <= 100; ++i) list.push_back(Full("", "T" + std::to_string(i)));
  OpenFixture("a.hlp", list);
  EXPECT_EQ(ScreenPickerEntry(ed, 100), "100 T100                ");
  EXPECT_EQ(ScreenPickerEntry(ed, 100).size(), 24u);
  // The current screen is left out of the list: from screen 3 the entries begin 1, 2, 4, so two
  // Downs reach 4. Esc gives 0, which is no screen's number.
  struct Case {
    int current;
    std::vector<int> keys;
    int want;
  } cases[] = {
      {1, {kKeyEnter}, 2},
      {2, {kKeyEnter}, 1},
      {3, {kKeyDown, kKeyDown, kKeyEnter}, 4},
      {3, {kKeyDown, kKeyEsc}, 0},
  };
  for (const Case& c : cases) {
    for (int k : c.keys) fe.Key(k);
    EXPECT_EQ(PickScreen(ed, c.current), c.want) << c.current;
  }
  // The right frame scrolls one grid column and selects its first entry;
  // the word <ENTER> accepts.
  fe.Ticks(20);
  // The 20 ticks before each click keep it from pairing with an earlier one. Without screen 1 the
  // list starts at 2, so the answer 47 is its 46th entry.
  fe.Click(10, 78);
  fe.Ticks(20);
  fe.Click(22, 30);
  EXPECT_EQ(PickScreen(ed, 1), 47);
  // Two clicks within 8 ticks accept the entry under the second.
  fe.Ticks(20);
  fe.Click(6, 5);
  fe.Ticks(3);
  fe.Click(7, 5);
  EXPECT_EQ(PickScreen(ed, 1), 3);
  // <ESC> on the prompt line cancels.
  fe.Ticks(20);
  fe.Click(22, 55);
  EXPECT_EQ(PickScreen(ed, 1), 0);
  EXPECT_TRUE(fe.ScriptDone());

  InitLibrary(ed);
  StartUnnamed();
  EXPECT_EQ(PickScreen(ed, 1), 0);  // one screen: nothing shown
}

}  // namespace
