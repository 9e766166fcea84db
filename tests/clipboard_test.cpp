// Copy, Paste and Show Clipboard with the links they carry: to another
// screen and back onto the link's own target, blocks that cut links, pastes
// over links, the 255 limit, and another help file in between.
#include "editor/clipboard.h"

#include <gtest/gtest.h>

#include "editor/undo.h"
#include "tests/editor_fixture.h"
#include "tests/storage_fixture.h"

namespace {

struct ClipboardTest : EditorFixture {
  void SetUp() override {
    EditorFixture::SetUp();
    FullScreens(3);
  }
  // Copies the block from the cursor to (bottom, right) with the arrows.
  void Copy(int bottom, int right) {
    for (int r = ed.cursorRow; r < bottom; ++r) fe.Key(kKeyDown);
    for (int c = ed.cursorCol; c < right; ++c) fe.Key(kKeyRight);
    fe.Key(kKeyEnter);
    CopyToClipboard(ed);
  }
  // Another screen becomes current, blank and without links.
  void GoTo(int screen) {
    ed.current = screen;
    ed.links.clear();
    ClearEditArea(ed);
  }
  void Paste() {
    PasteClipboard(ed);
    ASSERT_TRUE(fe.ScriptDone());
  }
  bool Shown(const std::string& text) { return AnyFrameShows(fe.frames, 12, text); }
};

TEST_F(ClipboardTest, LinkTravelsToAPartialScreenAndIsRefusedOnItsOwnTarget) {
  PrintAt(con, "see \x11" "Colours" "\x10 here", 5, 10, 7);  // markers at 14 and 22
  ed.links = {{5, 15, 21, 2}};
  At(4, 12);
  Copy(6, 30);
  EXPECT_TRUE(ed.clipboard.full);
  EXPECT_EQ(ed.clipboard.height, 3);
  EXPECT_EQ(ed.clipboard.width, 19);
  ASSERT_EQ(ed.clipboard.links.size(), 1u);
  EXPECT_EQ(ed.clipboard.links[0].row, 2);
  EXPECT_EQ(ed.clipboard.links[0].openCol, 3);
  EXPECT_EQ(ed.clipboard.links[0].closeCol, 11);
  EXPECT_FALSE(ed.changed);  // copying changes nothing

  // Screen 3 is a 10 x 40 partial screen at rows 8..17, columns 21..60.
  GoTo(3);
  ed.screens[3].size = SizeWord(10, 40);
  At(9, 25);
  Paste();
  EXPECT_EQ(DisplayText(con, 10, 25, 14), "e \x11" "Colours" "\x10 he");
  ASSERT_EQ(ed.links.size(), 1u);
  EXPECT_EQ(ed.links[0].row, 3);
  EXPECT_EQ(ed.links[0].startCol, 8);
  EXPECT_EQ(ed.links[0].endCol, 14);
  EXPECT_EQ(ed.links[0].target, 2);
  Span span = LinkSpan(ed, ed.links[0], 3);
  EXPECT_EQ(span.row, 10);
  EXPECT_EQ(span.left, 27);
  EXPECT_EQ(span.right, 35);
  EXPECT_TRUE(ed.changed);

  // Onto screen 2, the link's own target: the cells come, the link does not.
  GoTo(2);
  At(1, 1);
  fe.Key(kKeyEnter);  // the message box
  Paste();
  EXPECT_TRUE(Shown("Hyperlink ignored"));
  EXPECT_EQ(DisplayText(con, 2, 1, 13), "e \x11" "Colours" "\x10 h");
  EXPECT_TRUE(ed.links.empty());
}

TEST_F(ClipboardTest, OnlyLinksWhollyInsideTheBlockAreCopied) {
  ed.links = {
      {5, 11, 15, 2},  // markers 10 and 16: inside
      {6, 9, 12, 3},   // opening marker at 8, left of the block
      {7, 18, 22, 2},  // closing marker at 23, right of the block
      {8, 11, 19, 3},  // markers on the block's edges 10 and 20: inside
      {9, 11, 15, 2},  // below the block
  };
  At(5, 10);
  Copy(8, 20);
  ASSERT_EQ(ed.clipboard.links.size(), 2u);
  EXPECT_EQ(ed.clipboard.links[0].row, 1);
  EXPECT_EQ(ed.clipboard.links[0].openCol, 1);
  EXPECT_EQ(ed.clipboard.links[0].closeCol, 7);
  EXPECT_EQ(ed.clipboard.links[1].row, 4);
  EXPECT_EQ(ed.clipboard.links[1].closeCol, 11);
  EXPECT_EQ(ed.clipboard.links[1].target, 3);
  // A copy with no links on the screen empties the clipboard's links.
  ed.links.clear();
  At(1, 1);
  Copy(1, 1);
  EXPECT_TRUE(ed.clipboard.links.empty());
}

TEST_F(ClipboardTest, PasteRemovesTheLinksItCoversEvenWithoutLinksOfItsOwn) {
  At(1, 1);
  Copy(2, 4);  // blank cells, no links
  ed.links = {
      {10, 12, 14, 2},  // span 11..15 on row 10: the paste covers column 11
      {10, 20, 22, 3},  // right of the paste
      {12, 5, 9, 2},    // below it
      {11, 8, 9, 3},    // span 7..10 on row 11: covered
  };
  At(10, 8);
  Paste();
  ASSERT_EQ(ed.links.size(), 2u);
  EXPECT_EQ(ed.links[0].target, 3);
  EXPECT_EQ(ed.links[0].startCol, 20);
  EXPECT_EQ(ed.links[1].row, 12);
}

TEST_F(ClipboardTest, AddsOnlyTheLinksThatFitUnder255) {
  for (int i = 0; i < 10; ++i)
    ed.links.push_back(LinkEntry{static_cast<int16_t>(1 + i), 2, 3, static_cast<int16_t>(2)});
  At(1, 1);
  Copy(10, 5);
  ASSERT_EQ(ed.clipboard.links.size(), 10u);
  GoTo(3);
  for (int i = 0; i < 250; ++i) ed.links.push_back(LinkEntry{20, 40, 41, 1});
  At(1, 1);
  fe.Key(kKeyEnter);
  Paste();
  EXPECT_TRUE(Shown("Too many hyperlinks - excess ignored"));
  ASSERT_EQ(ed.links.size(), 255u);
  // The first five clipboard links, in reading order before those on row 20.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ed.links[static_cast<size_t>(i)].row, i + 1);
  EXPECT_EQ(ed.links[5].row, 20);
}

TEST_F(ClipboardTest, LinksToTheCurrentScreenAreEachReportedAndTheRestAdded) {
  ed.links = {{1, 2, 3, 3}, {2, 2, 3, 2}, {3, 2, 3, 3}};
  At(1, 1);
  Copy(3, 5);
  GoTo(3);
  At(5, 5);
  fe.Key(kKeyEnter);
  fe.Key(kKeyEnter);
  Paste();
  ASSERT_EQ(ed.links.size(), 1u);
  EXPECT_EQ(ed.links[0].row, 6);
  EXPECT_EQ(ed.links[0].startCol, 6);
  EXPECT_EQ(ed.links[0].target, 2);
}

TEST_F(ClipboardTest, RefusesAPasteThatWouldNotFitAndLeavesEverything) {
  At(1, 1);
  Copy(3, 10);
  FillWithPattern(con);
  CellBuffer before = con.cells;
  for (auto [row, col] : {std::pair{24, 1}, std::pair{1, 72}}) {
    At(row, col);
    fe.Key(kKeyEnter);
    Paste();
    EXPECT_EQ(con.cells, before);
    EXPECT_FALSE(ed.changed);
  }
  EXPECT_TRUE(Shown("Clipboard will not fit here"));
  int request = kUndoCanUndo;
  UndoStep(ed, request, 1);
  EXPECT_EQ(request, 0);
  // Right at the corner it fits.
  At(23, 71);
  Paste();
  EXPECT_TRUE(ed.changed);
}

TEST_F(ClipboardTest, PasteIsOneUndoStep) {
  PrintAt(con, "abc", 1, 1, 7);
  At(1, 1);
  Copy(1, 3);
  ed.links = {{5, 2, 4, 2}};
  CellBuffer before = con.cells;
  At(5, 1);
  Paste();
  EXPECT_EQ(DisplayText(con, 5, 1, 3), "abc");
  EXPECT_TRUE(ed.links.empty());
  UndoKey(ed);
  EXPECT_EQ(con.cells, before);
  ASSERT_EQ(ed.links.size(), 1u);
}

TEST_F(ClipboardTest, NothingHappensBeforeTheFirstCopy) {
  FillWithPattern(con);
  CellBuffer before = con.cells;
  Paste();
  EXPECT_EQ(con.cells, before);
  EXPECT_FALSE(ed.changed);
  // Show Clipboard shows an empty editing area and puts everything back.
  fe.Key('x');
  ShowClipboard(ed);
  ASSERT_TRUE(fe.ScriptDone());
  EXPECT_EQ(fe.Shown().cells, CellBuffer(25 * 80, MakeCell(' ', 7)));
  EXPECT_EQ(con.cells, before);
}

TEST_F(ClipboardTest, ShowClipboardCentresItAndTakesRightClicksForHelp) {
  PrintAt(con, "12345", 1, 1, 0x1E);
  PrintAt(con, "abcde", 2, 1, 0x1E);
  At(1, 1);
  Copy(2, 5);
  FillWithPattern(con);
  CellBuffer before = con.cells;
  ed.ownHelpFile = "/nonexistent/SCRIBOX.HLP";
  fe.Click(3, 3, kButtonRight);  // help: the own help file is missing,
  fe.Key(kKeyEnter);             // so its message box takes a key
  fe.Key(kKeyEsc);
  fe.frames.clear();
  ShowClipboard(ed);
  ASSERT_TRUE(fe.ScriptDone());
  ASSERT_FALSE(fe.frames.empty());
  Console first;
  first.cells = fe.frames.front();
  EXPECT_EQ(DisplayText(first, 12, 38, 5), "12345");
  EXPECT_EQ(DisplayText(first, 13, 38, 5), "abcde");
  EXPECT_EQ(FrameAttr(fe.frames.front(), 12, 38), 0x1E);
  EXPECT_EQ(DisplayText(first, 11, 1, 80), std::string(80, ' '));
  EXPECT_EQ(con.cells, before);
}

TEST_F(ClipboardTest, ShowClipboardRefusesOneWiderThanTheEditingWidth) {
  At(1, 1);
  Copy(1, 41);
  ed.width = 40;
  ClearEditArea(ed);
  CellBuffer before = con.cells;
  fe.Key(kKeyEnter);
  ShowClipboard(ed);
  EXPECT_TRUE(Shown("Clipboard wider than 40 columns"));
  EXPECT_EQ(con.cells, before);
  // One that fits shows on the left half, and the shaded half stays shaded.
  At(1, 1);
  Copy(1, 40);
  fe.Key(kKeyEnter);
  ShowClipboard(ed);
  EXPECT_EQ(FrameChar(fe.frames.back(), 13, 41), 177);
  EXPECT_EQ(con.cells, before);
}

struct ClipboardAcrossFiles : EditorInTempDir {};

TEST_F(ClipboardAcrossFiles, AfterOpeningAnotherFileOnlyTheCellsArePasted) {
  OpenFixture("first.hlp", {Full("\x11one\x10", "one", {{1, 2, 4, 2}}), Full("two", "two")});
  ASSERT_EQ(ed.links.size(), 1u);
  ed.cursorRow = 1;
  ed.cursorCol = 1;
  fe.Key(kKeyRight);
  fe.Key(kKeyRight);
  fe.Key(kKeyRight);
  fe.Key(kKeyRight);
  fe.Key(kKeyEnter);
  CopyToClipboard(ed);
  ASSERT_EQ(ed.clipboard.links.size(), 1u);
  OpenFixture("second.hlp", {Full("", "a"), Full("", "b"), Full("", "c")});
  EXPECT_TRUE(ed.clipboard.links.empty());
  ed.cursorRow = 5;
  ed.cursorCol = 5;
  PasteClipboard(ed);
  EXPECT_EQ(DisplayText(con, 5, 5, 5), "\x11one\x10");
  EXPECT_TRUE(ed.links.empty());
}

}  // namespace
