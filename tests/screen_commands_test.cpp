/*
 * Runs the editor's screen commands against real files in a temporary directory and checks the
 * outcome in the editor state (ed), the display cells (con), the drawn frames and bells (fe) and
 * the bytes on disk. A command reads its answers while it runs, so a test queues the keys first
 * and then calls the command, and ScriptDone confirms that none were left over. Storage errors
 * come from deleting the file or from a fault function that picks out one file operation. Most
 * tests call a command directly, while a few send keys through DispatchKey or the whole MainLoop.
 */
#include "editor/screen_commands.h"

#include <cerrno>

#include "editor/file_commands.h"
#include "editor/file_moves.h"
#include "editor/command_table.h"
#include "editor/main_loop.h"
#include "editor/quit_command.h"
#include "editor/screen_picker.h"
#include "editor/undo.h"
#include "tests/storage_fixture.h"

namespace {

// Screen i reads "screen i" and is titled "Title i", counting from 1 as the editor does. For
// one-digit numbers the first eight cells of row 1 therefore tell which screen is on display.
std::vector<FixtureScreen> Numbered(int n) {
  std::vector<FixtureScreen> list;
  for (int i = 1; i <= n; ++i) list.push_back(Full("screen " + std::to_string(i), "Title " + std::to_string(i)));
  return list;
}

struct ScreenCommands : EditorInTempDir {
  // A two-screen file with a new, unchanged screen 3 added after screen 2.
  void NewThirdScreen() {
    OpenFixture("a.hlp", Numbered(2));
    // The current number and the loaded screen are set in two steps throughout these tests. They
    // have to agree before a command runs, because the command stores what is displayed under the
    // current number.
    ed.current = 2;
    ASSERT_TRUE(LoadScreen(ed, 2));
    AddNew(ed);
    ASSERT_EQ(ed.current, 3);
  }
};

TEST_F(ScreenCommands, PagingStoresTheScreenAndLoadsTheNext) {
  OpenFixture("a.hlp", Numbered(3));
  ed.cursorRow = 5;
  ed.cursorCol = 7;
  PrintAt(con, "edited", 2, 1, 7);
  // PrintAt writes straight to the display, so the changed flag has to be set by hand for the edit
  // to count as one.
  ed.changed = true;
  NextScreen(ed);
  EXPECT_EQ(ed.current, 2);
  EXPECT_EQ(DisplayText(con, 1, 1, 8), "screen 2");
  EXPECT_FALSE(ed.changed);
  EXPECT_EQ(ed.cursorRow, 5);  // the cursor keeps its place
  struct Case {
    void (*command)(Editor&);
    int from, to;
  } cases[] = {
      {PreviousScreen, 2, 1}, {PreviousScreen, 1, 1}, {FirstScreen, 3, 1}, {FirstScreen, 1, 1},
      {LastScreen, 1, 3},     {LastScreen, 3, 3},     {NextScreen, 3, 3},  {NextScreen, 1, 2},
  };
  for (const Case& c : cases) {
    // Each case starts from its own screen and not from where the last one ended, so the cases do
    // not depend on their order. At either end the command stays put: PreviousScreen on 1 gives 1,
    // NextScreen on 3 gives 3.
    ed.current = c.from;
    ASSERT_TRUE(LoadScreen(ed, c.from));
    c.command(ed);
    EXPECT_EQ(ed.current, c.to) << c.from;
    EXPECT_EQ(DisplayText(con, 1, 1, 8), "screen " + std::to_string(c.to));
  }
  // The edit made on screen 1 went into the file when it was left.
  ed.current = 1;
  ASSERT_TRUE(LoadScreen(ed, 1));
  EXPECT_EQ(DisplayText(con, 2, 1, 6), "edited");
}

TEST_F(ScreenCommands, AFailedStoreKeepsTheCurrentScreen) {
  OpenFixture("a.hlp", Numbered(2));
  Paint("unsaved");
  // With the file gone the store fails, and NextScreen must then stay on screen 1, since moving on
  // would lose the edits.
  std::filesystem::remove(dir / "a.hlp");
  fe.Key(' ');  // "File not found"
  NextScreen(ed);
  EXPECT_EQ(ed.current, 1);
  EXPECT_TRUE(ed.changed);
  EXPECT_EQ(DisplayText(con, 1, 1, 7), "unsaved");
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "File not found"));
  // Jump To, too, keeps the edits marked unsaved, so that Quit still asks.
  fe.Key(kKeyEnter);  // screen 2 in the picker
  // Dismisses the second store error: the picker's choice is taken first, and only then is the
  // current screen stored.
  fe.Key(' ');
  JumpTo(ed);
  EXPECT_EQ(ed.current, 1);
  EXPECT_TRUE(ed.changed);
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(ScreenCommands, UndoHistoryIsDiscardedWhenTheScreenChanges) {
  OpenFixture("a.hlp", Numbered(2));
  // UndoStep takes the request by reference and can write its answer there, so a variable is
  // needed and not the constant.
  int request = kUndoRecord;
  UndoStep(ed, request, 1);
  NextScreen(ed);
  // Back on screen 1, the number matches the recorded step again, yet the step must be gone. The
  // one bell is F9 finding nothing to undo.
  PreviousScreen(ed);
  UndoKey(ed);
  EXPECT_EQ(fe.bells, 1);
}

TEST_F(ScreenCommands, AddNewOnAFreshScreenWritesTheFileOnlyAfterAChange) {
  StartUnnamed();
  AddNew(ed);  // nothing to store: nothing happens
  EXPECT_EQ(ed.screenCount, 1);
  EXPECT_TRUE(fe.ScriptDone());
  PrintAt(con, "x", 1, 1, 7);
  ed.changed = true;
  // The screen has no file yet, so storing it asks for a name. The extension is added to what is
  // typed: "new" becomes "new.hlp".
  fe.Type("new");
  fe.Key(kKeyEnter);
  AddNew(ed);
  EXPECT_EQ(ed.helpFileName, "new.hlp");
  EXPECT_EQ(ed.screenCount, 2);
  EXPECT_EQ(ed.current, 2);
  EXPECT_EQ(DisplayRowText(con, 1), std::string(80, ' '));
  // One screen in the file against a screenCount of 2: the added screen exists only in memory
  // until it is stored.
  EXPECT_EQ(ReadBytes(dir / "new.hlp"), BuildHelpFile({Full("x")}));
  // The new screen is not in the file yet: Add New again does nothing.
  AddNew(ed);
  EXPECT_EQ(ed.screenCount, 2);
}

TEST_F(ScreenCommands, AGivenUpNewScreenGivesWayToTheLastRealOne) {
  NewThirdScreen();
  NextScreen(ed);  // the last screen: nothing
  EXPECT_EQ(ed.current, 3);
  // Save gives the unchanged new screen up and shows screen 2 again.
  SaveCommand(ed);
  EXPECT_EQ(ed.screenCount, 2);
  EXPECT_EQ(ed.current, 2);
  EXPECT_EQ(DisplayText(con, 1, 1, 8), "screen 2");
  // PgUp from a new unchanged screen gives it up and shows the one before.
  AddNew(ed);
  PreviousScreen(ed);
  EXPECT_EQ(ed.screenCount, 2);
  EXPECT_EQ(ed.current, 2);
  EXPECT_EQ(DisplayText(con, 1, 1, 8), "screen 2");
  // Neither of the two screens added and given up left a trace in the file.
  EXPECT_EQ(ReadBytes(dir / "a.hlp"), BuildHelpFile(Numbered(2)));
}

TEST_F(ScreenCommands, AGivenUpScreenWhoseTargetCannotBeReadLeavesTheShownScreenCurrent) {
  NewThirdScreen();
  // The store gives screen 3 up and shows screen 2; then reading screen 1
  // fails (the third open).
  int opens = 0;
  // The && counts opens alone, as ++opens is not reached for other operations. Opens 1 and 2
  // return 0 and go ahead, the third fails with EIO, and later ones succeed again.
  ed.files.fault = [&opens](FileOp op) { return op == FileOp::kOpen && ++opens == 3 ? EIO : 0; };
  fe.Key(kKeyEnter);  // screen 1, the first entry
  fe.Key(' ');        // the read error
  JumpTo(ed);
  ed.files.fault = nullptr;
  EXPECT_EQ(ed.screenCount, 2);
  EXPECT_EQ(DisplayText(con, 1, 1, 8), "screen 2");
  // Screen 3 no longer exists and screen 1 was not read, so 2 is the only number that matches the
  // display. Any other would send the next store to the wrong screen.
  EXPECT_EQ(ed.current, 2);
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(ScreenCommands, AddNewRefusesTheTwoHundredFiftySixthScreen) {
  // Fills the file exactly to its limit, so the next screen would be number 256. The queued key
  // dismisses the message.
  OpenFixture("a.hlp", Numbered(255));
  fe.Key(' ');
  AddNew(ed);
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Maximum 255 screens per file - No more screens allowed"));
  EXPECT_EQ(ed.screenCount, 255);
}

TEST_F(ScreenCommands, JumpToPicksAnotherScreenByTitle) {
  OpenFixture("a.hlp", Numbered(3));
  // The picker leaves out the current screen. From screen 1 it lists 2 and 3, so one Down and
  // Enter choose 3.
  fe.Key(kKeyDown);
  fe.Key(kKeyEnter);
  JumpTo(ed);
  EXPECT_TRUE(AnyFrameShows(fe.frames, 6, "2 Title 2"));
  EXPECT_EQ(ed.current, 3);
  EXPECT_EQ(DisplayText(con, 1, 1, 8), "screen 3");
  fe.Key(kKeyEsc);
  JumpTo(ed);
  EXPECT_EQ(ed.current, 3);
}

TEST_F(ScreenCommands, TitleIsSetOnEnterAndKeptOnEsc) {
  OpenFixture("a.hlp", Numbered(1));
  fe.Key(kKeyEnd);
  fe.Type("!");
  fe.Key(kKeyEsc);
  EditTitle(ed);
  // Titles come back padded with blanks to the width of the field, so "Title 1!" below has one
  // blank fewer.
  EXPECT_EQ(TitleText(ed.screens[1]), "Title 1             ");
  EXPECT_FALSE(ed.changed);
  EXPECT_TRUE(AnyFrameShows(fe.frames, 10, "Please enter a title"));
  fe.Key(kKeyEnd);
  fe.Type("!");
  fe.Key(kKeyEnter);
  EditTitle(ed);
  EXPECT_EQ(TitleText(ed.screens[1]), "Title 1!            ");
  EXPECT_TRUE(ed.changed);
}

TEST_F(ScreenCommands, EveryTitleCommandStartsAtTheFieldsFirstColumn) {
  OpenFixture("a.hlp", {Full("one"), Full("two")});
  // Names a help file that does not exist, so F1 brings up a message that one key dismisses.
  ed.ownHelpFile = (dir / "none.hlp").string();
  fe.Type("Alpha");
  fe.Key(kKeyEnter);
  EditTitle(ed);
  EXPECT_EQ(TitleText(ed.screens[1]), "Alpha               ");
  // Within one command the cursor stays where it was across help.
  ed.current = 2;
  fe.Type("Be");
  fe.Key(kKeyF1);
  fe.Key(' ');  // the help file's message
  // Typing replaces what is under the cursor. Had help sent the cursor back to the first column,
  // "ta" would have overwritten "Be".
  fe.Type("ta");
  fe.Key(kKeyEnter);
  EditTitle(ed);
  EXPECT_EQ(TitleText(ed.screens[2]), "Beta                ");
  // Starting at the first column, X replaces the B of "Beta" and gives "Xeta". A cursor kept from
  // the command before would stand after the word and give "BetaX".
  fe.Type("X");
  fe.Key(kKeyEnter);
  EditTitle(ed);
  EXPECT_EQ(TitleText(ed.screens[2]), "Xeta                ");
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(ScreenCommands, AScreenTallerThanTheDisplayIsShownReadOnlyAndCanAlwaysBeLeft) {
  OpenFixture("a.hlp", {Full("one", "One"), TextScreen(50, 80, {"tall"}), Full("three", "Three")});
  Bytes before = ReadBytes(dir / "a.hlp");
  fe.Key(kKeyPgDn);
  fe.Key(' ');  // the message, once
  // Keys that would change the screen only beep.
  for (int key : std::vector<int>{'x', kKeyEnter, kKeyBackspace, kKeyDel, kKeyIns, kKeyAltT, kKeyAltM, kKeyF2, kKeyAltD})
    fe.Key(key);
  fe.Key(kKeyDown);  // moving about is fine
  fe.Key(kKeyPgDn);  // and so is leaving
  fe.Key(kKeyAltJ);  // back by Jump To: the message again
  // From screen 3 the picker lists 1 and 2, so one Down reaches the tall screen.
  fe.Key(kKeyDown);
  fe.Key(kKeyEnter);
  fe.Key(' ');
  fe.Key(kKeyPgUp);
  fe.Key(kKeyAltQ);
  MainLoop(ed);
  EXPECT_TRUE(fe.ScriptDone());
  // One bell for each of the nine refused keys; moving about, paging, Jump To and Quit add none.
  EXPECT_EQ(fe.bells, 9);
  EXPECT_EQ(ed.current, 1);
  EXPECT_EQ(ReadBytes(dir / "a.hlp"), before);
  int shown = 0;
  bool showing = false;
  for (const CellBuffer& f : fe.frames) {
    bool now = FrameText(f, 12, 1, 80).find("Screen is larger than the display") != std::string::npos;
    // Counts the times the message appears, not the frames that show it: frames with no, yes, yes,
    // no, yes make 2.
    if (now && !showing) ++shown;
    showing = now;
  }
  EXPECT_EQ(shown, 2);
}

TEST_F(ScreenCommands, ATallScreenOfAnotherFileIsToldOfAgain) {
  WriteBytes(dir / "b.hlp", BuildHelpFile({TextScreen(50, 80, {"tall b"})}));
  // The tall screen is number 1 in both files, so the number alone cannot tell whether its message
  // was already shown.
  OpenFixture("a.hlp", {TextScreen(50, 80, {"tall a"})});
  fe.Key(' ');  // the message for a.hlp
  fe.Key(kKeyAltO);
  fe.Type("b.hlp");
  fe.Key(kKeyEnter);
  fe.Key(' ');  // and for b.hlp
  fe.Key(kKeyAltQ);
  MainLoop(ed);
  EXPECT_TRUE(fe.ScriptDone());
  EXPECT_EQ(ed.helpFileName.substr(ed.helpFileName.size() - 5), "b.hlp");
  // Had the second message not come up, its space would have gone to the read-only screen as
  // typing and rung the bell.
  EXPECT_EQ(fe.bells, 0);
}

TEST_F(ScreenCommands, OnAScreenTallerThanTheDisplayTheMenuOffersOnlyWhatLeavesItAsItIs) {
  OpenFixture("a.hlp", {Full("one"), TextScreen(50, 80, {"tall"})});
  ed.current = 2;
  ASSERT_TRUE(LoadScreen(ed, 2));
  for (CommandId id : {kCmdTitle, kCmdSaveAs, kCmdWidthToggle, kCmdPaint, kCmdChangeLinkedScreen})
    EXPECT_TRUE(CommandUnavailable(ed, id)) << CommandOf(id).name;
  for (CommandId id : {kCmdJumpTo, kCmdOpen, kCmdQuit, kCmdNew, kCmdScreenInfo})
    EXPECT_FALSE(CommandUnavailable(ed, id)) << CommandOf(id).name;
  // Back on a screen that fits, the title can be edited again: the answer depends on the current
  // screen and not on the file as a whole.
  ed.current = 1;
  ASSERT_TRUE(LoadScreen(ed, 1));
  EXPECT_FALSE(CommandUnavailable(ed, kCmdTitle));
}

TEST_F(ScreenCommands, ClearEntireWritesAMiddleScreenAtOnceButOnlyClearsAnOnlyOne) {
  OpenFixture("a.hlp", Numbered(5));
  ed.current = 3;
  ASSERT_TRUE(LoadScreen(ed, 3));
  // Any value other than 7 will do, so that the reset by the clear can be seen.
  ed.attr = 30;
  fe.Key('y');
  ClearEntire(ed);
  std::vector<FixtureScreen> want = Numbered(5);
  // The vector counts from 0, so index 2 is screen 3. Its title goes with its text, whereas an
  // only screen, further down, keeps its title.
  want[2] = Full("");
  EXPECT_EQ(ReadBytes(dir / "a.hlp"), BuildHelpFile(want));
  EXPECT_EQ(ed.attr, 7);
  EXPECT_FALSE(ed.changed);
  // F9 brings the cleared screen back.
  UndoKey(ed);
  EXPECT_EQ(DisplayText(con, 1, 1, 8), "screen 3");

  OpenFixture("b.hlp", Numbered(1));
  Bytes before = ReadBytes(dir / "b.hlp");
  fe.Key('n');
  ClearEntire(ed);
  EXPECT_EQ(DisplayText(con, 1, 1, 8), "screen 1");
  fe.Key('y');
  ClearEntire(ed);
  EXPECT_EQ(DisplayRowText(con, 1), std::string(80, ' '));
  EXPECT_EQ(TitleText(ed.screens[1]), "Title 1             ");
  EXPECT_EQ(ReadBytes(dir / "b.hlp"), before);
}

TEST_F(ScreenCommands, ClearEntireWithAFailedStorePutsTheScreenBack) {
  OpenFixture("a.hlp", Numbered(2));
  ed.attr = 30;
  // No copy can be made beside the file.
  ed.files.fault = [](FileOp op) { return op == FileOp::kCreate ? EACCES : 0; };
  fe.Key('y');
  fe.Key(' ');  // the store's message
  ClearEntire(ed);
  ed.files.fault = nullptr;
  EXPECT_EQ(DisplayText(con, 1, 1, 8), "screen 1");
  EXPECT_EQ(TitleText(ed.screens[1]), "Title 1             ");
  // The colour has to come back with the text; a clear that succeeds leaves 7.
  EXPECT_EQ(ed.attr, 30);
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Access denied"));
}

TEST_F(ScreenCommands, SaveStoresAndReloadsDroppingLinksOutsideTheImage) {
  OpenFixture("a.hlp", Numbered(2));
  // An entry holds row, first and last text column, and target; the markers stand one column
  // outside the text. The first link would need a marker at column 0, outside the image, and is
  // dropped. The second has its markers at columns 1 and 5 and stays.
  ed.links = {LinkEntry{1, 1, 4, 2}, LinkEntry{2, 2, 4, 2}};
  ed.changed = true;
  SaveCommand(ed);
  ASSERT_EQ(ed.links.size(), 1u);
  EXPECT_EQ(ed.links[0].row, 2);
  EXPECT_FALSE(ed.changed);
  // No file and no changes: nothing at all.
  InitLibrary(ed);
  StartUnnamed();
  SaveCommand(ed);
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(ScreenCommands, OpenAsksAboutChangesAndOpensTheChosenFile) {
  WriteBytes(dir / "other.hlp", BuildHelpFile(Numbered(2)));
  OpenFixture("a.hlp", Numbered(1));
  Paint("changes");
  fe.Key(kKeyEsc);  // stay
  OpenCommand(ed);
  EXPECT_EQ(ed.helpFileName, "a.hlp");
  EXPECT_EQ(FileErrorNumber(ed.files), 127);
  fe.Key('n');  // drop the changes; then the file dialog
  fe.Type("other.hlp");
  fe.Key(kKeyEnter);
  OpenCommand(ed);
  EXPECT_TRUE(AnyFrameShows(fe.frames, 5, " Open Screen File "));
  // A file chosen in the dialog is kept with its full path, unlike the bare "a.hlp" before it.
  EXPECT_EQ(ed.helpFileName, dir.string() + "/other.hlp");
  EXPECT_EQ(ed.screenCount, 2);
  EXPECT_EQ(DisplayText(con, 1, 1, 8), "screen 1");
  // Answering n drops the edits without storing them, so a.hlp is as it was first written.
  EXPECT_EQ(ReadBytes(dir / "a.hlp"), BuildHelpFile(Numbered(1)));
}

TEST_F(ScreenCommands, OpeningAFileWhoseFirstScreenCannotBeReadShowsNothingOfTheOldOne) {
  Bytes cut = BuildHelpFile({Full("other")});
  // Opening succeeds because the header is complete; the failure comes only when the first
  // screen's data is read.
  cut.resize(HeaderBytes(1) + 2);  // the table is whole, the data is not
  WriteBytes(dir / "cut.hlp", cut);
  OpenFixture("a.hlp", Numbered(2));
  fe.Type("cut.hlp");
  fe.Key(kKeyEnter);
  fe.Key(' ');  // the read error
  OpenCommand(ed);
  EXPECT_EQ(ed.helpFileName, dir.string() + "/cut.hlp");
  EXPECT_EQ(ed.current, 1);
  // The new file is already the open one, so text or links left from a.hlp would pass for its
  // contents.
  EXPECT_EQ(DisplayRowText(con, 1), std::string(80, ' '));
  EXPECT_TRUE(ed.links.empty());
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(ScreenCommands, QuitAsksOnlyWhenThereAreChanges) {
  OpenFixture("a.hlp", Numbered(1));
  Quit(ed);
  EXPECT_TRUE(ed.quit);
  // The flag stays set once Quit has agreed, so it is cleared before the next case.
  ed.quit = false;
  Paint("more");
  // Cancelling keeps the changes marked, which is why the next Quit asks again; y then stores them
  // before leaving.
  fe.Key('c');
  Quit(ed);
  EXPECT_FALSE(ed.quit);
  fe.Key('y');
  Quit(ed);
  EXPECT_TRUE(ed.quit);
  EXPECT_EQ(ReadBytes(dir / "a.hlp"), BuildHelpFile({Full("more", "Title 1")}));
}

TEST_F(ScreenCommands, TheKeysReachTheCommands) {
  OpenFixture("a.hlp", Numbered(3));
  DispatchKey(ed, kKeyPgDn);
  EXPECT_EQ(ed.current, 2);
  DispatchKey(ed, kKeyCtrlPgDn);
  EXPECT_EQ(ed.current, 3);
  // Goes from 3 straight to 1, where plain PgUp would stop at 2.
  DispatchKey(ed, kKeyCtrlPgUp);
  EXPECT_EQ(ed.current, 1);
}

}  // namespace
