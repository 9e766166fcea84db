#include "editor/context_help.h"

#include <gtest/gtest.h>

#include "editor/command_table.h"
#include "editor/screen_library.h"
#include "editor/startup.h"
#include "tests/help_fixtures.h"
#include "tests/recording_frontend.h"

namespace {

struct ContextHelp : ::testing::Test {
  ContextHelp() {
    ConsoleInit(con, &fe);
    InitLibrary(ed);
    PrintAt(con, "the screen being edited", 1, 1, 30);
    before = con.cells;
  }
  RecordingFrontend fe;
  Console con;
  Editor ed{con};
  CellBuffer before;
};

}  // namespace

TEST_F(ContextHelp, ShowsTheNumberedScreenCentredOrAtTheGivenTop) {
  ed.ownHelpFile = OwnHelpFile(50);
  fe.Key(kKeyEsc);
  ShowContextHelp(ed, CommandHelp(kCmdEditingHelp));
  // Centred: rows 12 to 14, columns 31 to 50.
  EXPECT_EQ(FrameText(fe.frames.at(0), 13, 31, 7), "Help 50");
  EXPECT_EQ(con.cells, before);

  fe.Key(kKeyEsc);
  ShowContextHelpAt(ed, CommandHelp(kCmdTitle), 19);
  EXPECT_EQ(FrameText(fe.frames.at(1), 20, 31, 6), "Help 9");
  EXPECT_EQ(con.cells, before);
}

TEST_F(ContextHelp, AMissingOwnHelpFileGivesAMessageAndPutsTheDisplayBack) {
  ed.ownHelpFile = FixturePath("no-such-help.hlp");
  fe.Key(kKeyEsc);  // closes the message
  ShowContextHelp(ed, CommandHelp(kCmdOpen));
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Help file not found"));
  EXPECT_EQ(con.cells, before);
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(ContextHelp, TheTitleIsScreen49LeftOnTheDisplay) {
  ed.ownHelpFile = OwnHelpFile(50);
  EXPECT_TRUE(ShowHelpTitle(ed));
  EXPECT_EQ(DisplayText(con, 13, 31, 7), "Help 49");
  EXPECT_EQ(fe.waits, 0);

  // No file, or one without screen 49: nothing drawn, nothing asked.
  for (const std::string& file : {FixturePath("no-such-help.hlp"), OwnHelpFile(10)}) {
    con.cells = before;
    ed.ownHelpFile = file;
    EXPECT_FALSE(ShowHelpTitle(ed));
    EXPECT_EQ(con.cells, before);
    EXPECT_EQ(fe.waits, 0);
  }
}

// A whole run: the title comes from screen 49, F1 opens screen 50, its link
// leads on, and Esc gives the editing screen back as it was.
TEST(ContextHelpRun, TitleAndF1ComeFromTheOwnHelpFile) {
  std::vector<FixtureScreen> list;
  for (int n = 1; n <= 50; ++n)
    list.push_back(TextScreen(3, 20, {"", "Help " + std::to_string(n)}));
  list[49].links = {{2, 1, 4, 40}};
  RecordingFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  Editor ed{con};
  ed.ownHelpFile = WriteFixture("own-run.hlp", BuildHelpFile(list));
  fe.Key('k');  // taken by the title
  fe.Type("ab");
  fe.Key(kKeyF1);
  fe.Key(kKeyTab);
  fe.Key(kKeyEnter);
  fe.Key(kKeyEsc);
  fe.Key(kKeyAltQ);
  fe.Key('n');  // the typing is dropped
  RunEditor(ed, {});
  EXPECT_TRUE(fe.ScriptDone());
  auto firstShowing = [&fe](const std::string& text) {
    for (size_t i = 0; i < fe.frames.size(); ++i)
      if (FrameText(fe.frames[i], 13, 31, static_cast<int>(text.size())) == text) return i;
    return fe.frames.size();
  };
  size_t title = firstShowing("Help 49"), help = firstShowing("Help 50"),
         followed = firstShowing("Help 40");
  ASSERT_LT(title, help);
  ASSERT_LT(help, followed);
  ASSERT_LT(followed, fe.frames.size());
  EXPECT_EQ(title, 0u);
  const CellBuffer& editing = fe.frames[help - 1];
  EXPECT_EQ(FrameText(editing, 1, 1, 2), "ab");
  EXPECT_EQ(FrameText(editing, 13, 31, 7), std::string(7, ' '));
  EXPECT_EQ(fe.cursors[help].col, 31);  // on the link
  // The frame before the last shows Quit's question; the one before it the
  // editing display, put back after the help.
  ASSERT_GE(fe.frames.size(), 2u);
  EXPECT_EQ(fe.frames[fe.frames.size() - 2], editing);
}
