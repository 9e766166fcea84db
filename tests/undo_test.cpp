/*
 * Checks the undo history through UndoStep, which takes its request by reference: undo and redo
 * act on the screen, while the two queries overwrite the request with 1 or 0. A change is recorded
 * before it is made, so that the step holds the state to go back to. The tests write a character
 * at the top left and read it back to tell which state is showing, and count bells for requests
 * with nothing left to undo or redo.
 */
#include "editor/undo.h"

#include <gtest/gtest.h>

#include "common/headless_frontend.h"
#include "editor/screen_library.h"

namespace {

struct UndoFixture : ::testing::Test {
  HeadlessFrontend fe;
  Console con;
  Editor ed{con};

  void SetUp() override {
    ConsoleInit(con, &fe);
    InitLibrary(ed);
    ed.screenCount = 1;
    ed.screens[1].size = SizeWord(25, 80);
  }
  // One change: record, then write the character c at the top left.
  void Change(char c) {
    int req = kUndoRecord;
    UndoStep(ed, req, 1);
    PutCell(con, 1, 1, static_cast<uint8_t>(c), 7);
    // Set after recording, so the first step holds the flag as false.
    ed.changed = true;
  }
  void Req(int r) {
    int req = r;
    UndoStep(ed, req, 1);
  }
  int Ask(int r, int screen = 1) {
    int req = r;
    UndoStep(ed, req, screen);
    return req;
  }
  char Top() { return static_cast<char>(CellAt(con, 1, 1, false)); }
};

TEST_F(UndoFixture, UndoThenRedoWalksTheHistoryAndBeepsAtTheEnds) {
  Change('a');
  Change('b');
  Change('c');
  for (char want : {'b', 'a', ' '}) {
    Req(kUndoBack);
    EXPECT_EQ(Top(), want);
  }
  EXPECT_FALSE(ed.changed);  // the flag comes back as it was
  Req(kUndoBack);
  EXPECT_EQ(fe.bells, 1);
  EXPECT_EQ(Ask(kUndoCanUndo), 0);
  EXPECT_EQ(Ask(kUndoCanRedo), 1);
  for (char want : {'a', 'b', 'c'}) {
    Req(kUndoRedo);
    EXPECT_EQ(Top(), want);
  }
  Req(kUndoRedo);
  EXPECT_EQ(fe.bells, 2);
}

TEST_F(UndoFixture, ANewChangeAfterUndoCutsOffRedo) {
  Change('a');
  Change('b');
  Req(kUndoBack);
  Change('x');
  EXPECT_EQ(Ask(kUndoCanRedo), 0);
  Req(kUndoRedo);
  EXPECT_EQ(fe.bells, 1);
  Req(kUndoBack);
  EXPECT_EQ(Top(), 'a');
}

TEST_F(UndoFixture, DepthLimitsUndosInARow) {
  for (int rows : {25, 50}) {
    ed.undo = UndoHistory{};
    ConsoleInit(con, &fe, rows);
    fe.bells = 0;
    for (int i = 0; i < 12; ++i) Change(static_cast<char>('a' + i));
    int depth = rows > 25 ? 7 : 10;
    for (int i = 0; i < depth; ++i) Req(kUndoBack);
    EXPECT_EQ(fe.bells, 0);
    // After 12 changes 'l' shows; 10 steps back give 'b', and the 7 steps with 50 rows give 'e'.
    EXPECT_EQ(Top(), 'a' + 11 - depth);
    Req(kUndoBack);
    EXPECT_EQ(fe.bells, 1) << rows;
    for (int i = 0; i < depth; ++i) Req(kUndoRedo);
    EXPECT_EQ(Top(), 'l');
    Req(kUndoRedo);
    EXPECT_EQ(fe.bells, 2) << rows;
  }
}

TEST_F(UndoFixture, AnotherScreenOrScreenZeroDiscardsTheHistory) {
  Change('a');
  EXPECT_EQ(Ask(kUndoCanUndo), 1);
  // A mere query with screen 0 is enough to empty the history, so the next one for screen 1 finds
  // nothing.
  EXPECT_EQ(Ask(kUndoCanUndo, 0), 0);
  EXPECT_EQ(Ask(kUndoCanUndo), 0);
  Req(kUndoBack);
  EXPECT_EQ(fe.bells, 1);
  EXPECT_EQ(Top(), 'a');
}

TEST_F(UndoFixture, PutsBackSizeTitleAndLinksButNotTheFilePlace) {
  ed.screens[1].imageLength = 6;
  ed.screens[1].dataOffset = 36;
  ed.links = {LinkEntry{1, 2, 3, 2}};
  int req = kUndoRecord;
  UndoStep(ed, req, 1);
  ed.screens[1].size = SizeWord(10, 40);
  SetTitle(ed.screens[1], "new");
  ed.links.clear();
  ed.screens[1].imageLength = 99;  // as if the screen had been stored since
  Req(kUndoBack);
  EXPECT_EQ(ed.screens[1].size, SizeWord(25, 80));
  EXPECT_EQ(TitleText(ed.screens[1]), std::string(20, ' '));
  ASSERT_EQ(ed.links.size(), 1u);
  EXPECT_EQ(ed.links[0].target, 2);
  // The length stays at 99: undo brings back what was edited, not where the screen was last
  // stored.
  EXPECT_EQ(ed.screens[1].imageLength, 99);
}

}  // namespace
