// Every dialog of the editor, opened over a busy display with long names and
// left again: the display, the pointer's show/hide balance and the pointer's
// place must be as a user would expect afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "editor/command_table.h"
#include "tests/editor_fixture.h"
#include "tests/storage_fixture.h"

namespace {

const std::string kLongDirectory =
    "a directory whose name is longer than any line of the file dialog";
const std::string kLongName = "a-help-file-with-a-rather-long-name.hlp";

struct DialogWalk : EditorInTempDir {
  void SetUp() override {
    EditorInTempDir::SetUp();
    std::filesystem::create_directories(dir / kLongDirectory);
    OpenFixture(kLongDirectory + "/" + kLongName,
                {Full("\x11link\x10", "First", {{1, 2, 5, 2}}), Full("two", "Second")});
    ed.fileDialog.directory = (dir / kLongDirectory).string() + "/";
  }
};

struct DialogCase {
  const char* name;
  CommandId command;
  std::vector<int> keys;  // what closes it again
  bool changed = false;   // the screen has unsaved edits
  int ticks = 0;          // clock ticks it waits out after its keys
};

TEST_F(DialogWalk, EveryDialogLeavesTheDisplayAndThePointerAsTheyWere) {
  const DialogCase cases[] = {
      {"screen information", kCmdScreenInfo, {' '}},
      {"link information", kCmdLinkInfo, {' '}},
      {"change link", kCmdChangeLinkedScreen, {kKeyEsc}},
      {"title", kCmdTitle, {kKeyEsc}},
      {"title help", kCmdTitle, {kKeyF1, ' ', kKeyEsc}},
      {"jump to", kCmdJumpTo, {kKeyEsc}},
      {"open, list", kCmdOpen, {kKeyEsc}},
      {"open, name", kCmdOpen, {kKeyTab, kKeyEsc}},
      {"open, help", kCmdOpen, {kKeyF1, ' ', kKeyEsc}},
      {"open, save first", kCmdOpen, {kKeyEsc}, true},
      {"clear entire", kCmdClearEntire, {'n'}},
      {"display size", kCmdDisplaySize, {kKeyEsc}},
      {"mark size", kCmdMarkSize, {kKeyEsc}},
      {"editing help", kCmdEditingHelp, {' '}},
      {"add link", kCmdAddLink, {kKeyEnter, kKeyEsc}},
      {"quit, save first", kCmdQuit, {kKeyEsc}, true},
      {"menu", kCmdMenu, {kKeyEsc}},
      {"save as", kCmdSaveAs, {kKeyEsc}},
      {"print info", kCmdPrintInfo, {kKeyEsc}},
      {"copy", kCmdCopy, {kKeyEsc}},
      {"paint", kCmdPaint, {kKeyEsc}},
      {"box draw", kCmdBoxDraw, {kKeyEsc}},
      {"fill", kCmdFill, {kKeyEsc}},
      {"define box", kCmdDefineBox, {kKeyEsc}},
      {"colour chart", kCmdChangeActiveColor, {kKeyEsc}, false, 10},
      {"character chart", kCmdPickCharacter, {kKeyEsc}},
      {"line draw", kCmdLineDraw, {kKeyEsc}},
      {"walk around", kCmdWalkAround, {kKeyEsc}},
      {"help on help", kCmdHelpOnHelp, {' '}},
  };
  for (const DialogCase& c : cases) {
    ed.cursorRow = 1;
    ed.cursorCol = c.name == std::string("add link") ? 20 : 3;
    SetCursor(con, ed.cursorRow, ed.cursorCol);
    FillWithPattern(con);
    ed.changed = c.changed;
    // As in the main loop: the pointer is hidden while a command runs.
    ShowMouse(con);
    FeedMouse(con, 4, 4, 0);
    HideMouse(con);
    const int hideCount = con.hideCount;
    CellBuffer before = con.cells;
    fe.frames.clear();
    // The mouse moves while the dialog is up, before the key that ends it.
    fe.Mouse(12, 40, 0);
    for (int key : c.keys) fe.Key(key);
    if (c.ticks > 0) fe.Ticks(c.ticks);
    ASSERT_NE(CommandOf(c.command).run, nullptr) << c.name;
    CommandOf(c.command).run(ed);
    EXPECT_TRUE(fe.ScriptDone()) << c.name;
    EXPECT_FALSE(fe.frames.empty()) << c.name;
    EXPECT_EQ(con.cells, before) << c.name;
    EXPECT_EQ(con.hideCount, hideCount) << c.name;
    EXPECT_EQ(ed.windows.depth, 0) << c.name;
    // The pointer is where the terminal last put it.
    ShowMouse(con);
    EXPECT_EQ(MouseState(con).row, 12) << c.name;
    EXPECT_EQ(MouseState(con).col, 40) << c.name;
    HideMouse(con);
    fe.script.clear();
  }
}

TEST_F(DialogWalk, ALongFileNameIsCutToTheInformationWindow) {
  fe.Key(' ');
  DispatchKey(ed, kKeyF10);
  ASSERT_FALSE(fe.frames.empty());
  const CellBuffer& shown = fe.frames.back();
  std::string upper = kLongDirectory + "/" + kLongName;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // 32 cells: "..." and the name's end, up to the column before the frame.
  EXPECT_EQ(FrameText(shown, 10, 20, 43), "From File: ..." + upper.substr(upper.size() - 29));
  EXPECT_EQ(FrameChar(shown, 10, 63), 0xBA);
}

TEST_F(DialogWalk, AUtfEightFileNameIsShownWithItsGlyphsInCapitals) {
  ed.helpFileName = "gr\xC3\xBC\xC3\x9F" "e\xE2\x98\x83.hlp";
  fe.Key(' ');
  DispatchKey(ed, kKeyF10);
  ASSERT_FALSE(fe.frames.empty());
  EXPECT_EQ(FrameText(fe.frames.back(), 10, 20, 21), "From File: GR\x9A\xE1" "E?.HLP");
}

}  // namespace
