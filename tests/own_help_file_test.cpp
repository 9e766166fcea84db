// The built SCRIBOX.HLP through the editor's viewer: every help screen the
// editor opens can be shown, and F1's links lead where they say.
#include <gtest/gtest.h>

#include <string>

#include "common/headless_frontend.h"
#include "common/help_viewer.h"
#include "editor/context_help.h"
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

}  // namespace

TEST(BuiltOwnHelp, EveryHelpScreenShowsAndEveryLinkLeadsToAScreen) {
  Files files;
  if (!FileExists(files, kOwnHelp)) GTEST_SKIP() << "SCRIBOX.HLP is not built";
  HelpTable table = ReadTable();
  ASSERT_GE(table.count, kHelpEditing);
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
  if (!FileExists(probe, kOwnHelp)) GTEST_SKIP() << "SCRIBOX.HLP is not built";
  HelpTable table = ReadTable();
  ASSERT_GE(table.count, kHelpEditing);
  HelpScreen editing;
  int handle = OpenFile(probe, kOwnHelp, OpenMode::kRead);
  ASSERT_EQ(ReadHelpScreen(probe, handle, table, kHelpEditing, kMaxLinks, editing), HelpCheck::kOk);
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
  RunEditor(ed, "");
  ASSERT_TRUE(fe.ScriptDone());
  // Frames: the title, the loop before F1, screen 50 before Tab and before
  // Enter, the target before Esc, the loop before Alt+Q.
  ASSERT_EQ(fe.frames.size(), 6u);
  EXPECT_EQ(fe.frames[0], DrawnAlone(kHelpTitleScreen));
  EXPECT_EQ(fe.frames[2], DrawnAlone(kHelpEditing));
  EXPECT_EQ(fe.frames[4], DrawnAlone(target));
  EXPECT_EQ(fe.frames[5], fe.frames[1]);
}
