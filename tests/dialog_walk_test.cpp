// Every dialog of the editor, opened over a busy display with long names and
// left again: the display, the pointer's show/hide balance and the pointer's
// place must be as a user would expect afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "editor/hyperlinks.h"
#include "editor/info_dialogs.h"
#include "editor/key_table.h"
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
  std::function<void(Editor&)> open;
  std::vector<int> keys;  // what closes it again
  bool changed = false;   // the screen has unsaved edits
};

void Key(Editor& ed, int code) { DispatchKey(ed, code); }

TEST_F(DialogWalk, EveryDialogLeavesTheDisplayAndThePointerAsTheyWere) {
  const DialogCase cases[] = {
      {"screen information", [](Editor& e) { Key(e, kKeyF10); }, {' '}},
      {"link information", [](Editor& e) { ShowLinkInfo(e, e.current); }, {' '}},
      {"change link", [](Editor& e) { ChangeLinkedScreen(e, e.current); }, {kKeyEsc}},
      {"title", [](Editor& e) { Key(e, kKeyAltT); }, {kKeyEsc}},
      {"title help", [](Editor& e) { Key(e, kKeyAltT); }, {kKeyF1, ' ', kKeyEsc}},
      {"jump to", [](Editor& e) { Key(e, kKeyAltJ); }, {kKeyEsc}},
      {"open, list", [](Editor& e) { Key(e, kKeyAltO); }, {kKeyEsc}},
      {"open, name", [](Editor& e) { Key(e, kKeyAltO); }, {kKeyTab, kKeyEsc}},
      {"open, help", [](Editor& e) { Key(e, kKeyAltO); }, {kKeyF1, ' ', kKeyEsc}},
      {"open, save first", [](Editor& e) { Key(e, kKeyAltO); }, {kKeyEsc}, true},
      {"clear entire", [](Editor& e) { Key(e, kKeyF2); }, {'n'}},
      {"display size", [](Editor& e) { Key(e, kKeyF4); }, {kKeyEsc}},
      {"mark size", [](Editor& e) { Key(e, kKeyAltM); }, {kKeyEsc}},
      {"editing help", [](Editor& e) { Key(e, kKeyF1); }, {' '}},
      {"add link", [](Editor& e) { Key(e, kKeyAltH); }, {kKeyEnter, kKeyEsc}},
      {"quit, save first", [](Editor& e) { Key(e, kKeyAltQ); }, {kKeyEsc}, true},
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
    c.open(ed);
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
  Key(ed, kKeyF10);
  ASSERT_FALSE(fe.frames.empty());
  const CellBuffer& shown = fe.frames.back();
  std::string upper = kLongDirectory + "/" + kLongName;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // 32 cells: "..." and the name's end, up to the column before the frame.
  EXPECT_EQ(FrameText(shown, 10, 20, 43), "From File: ..." + upper.substr(upper.size() - 29));
  EXPECT_EQ(FrameChar(shown, 10, 63), 0xBA);
}

}  // namespace
