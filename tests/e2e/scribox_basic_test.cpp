// SCRIBOX in a real terminal: the title screen, typing with its colours, the
// cursor keys and the mouse, the row switches, and Quit giving the shell's
// screen back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/e2e/tmux_session.h"

namespace {

using e2e::TmuxSession;

class ScriboxInTerminal : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/scribox-basic-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { e2e::RunProgram({"rm", "-rf", dir_}); }

  // Starts scribox with arguments from a shell that shows a line first and
  // its status afterwards, then waits for Enter.
  void Start(TmuxSession& tmux, const std::string& args = "") {
    std::string command = "printf 'SHELL BEFORE\\n'; cd " + e2e::ShellQuote(dir_) + " && " +
                          e2e::ShellQuote(e2e::BinaryPath("editor/scribox")) + " " + args +
                          "; echo \"SCRIBOX STATUS $?\"; read _";
    ASSERT_TRUE(tmux.Start(command));
    ASSERT_TRUE(tmux.WaitForText("SCRIBOX")) << tmux.Capture();
  }

  // Any key leaves the title screen for the empty editing screen.
  void DismissTitle(TmuxSession& tmux) {
    tmux.SendKey("x");
    ASSERT_TRUE(tmux.WaitUntil(e2e::Blank)) << tmux.Capture();
  }

  void ExpectShellBack(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.WaitForText("SCRIBOX STATUS 0")) << tmux.Capture();
    EXPECT_EQ(tmux.Row(1), "SHELL BEFORE");
    EXPECT_EQ(tmux.Row(2), "SCRIBOX STATUS 0");
    EXPECT_EQ(tmux.Format("#{alternate_on}#{mouse_any_flag}#{mouse_sgr_flag}"), "000");
    tmux.SendKey("Enter");
    ASSERT_TRUE(tmux.WaitForExit());
  }

  std::string dir_;
};

TEST_F(ScriboxInTerminal, TitleTypingAndQuitGiveTheShellBack) {
  TmuxSession tmux;
  Start(tmux);
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");
  DismissTitle(tmux);
  EXPECT_EQ(tmux.Cursor(), std::make_pair(1, 1));

  tmux.SendText("Hello");
  ASSERT_TRUE(tmux.WaitForText("Hello"));
  EXPECT_EQ(tmux.Row(1), "Hello");
  EXPECT_EQ(tmux.Cursor(), std::make_pair(1, 6));
  // Typed in the current attribute, light grey on black.
  std::vector<std::string> coloured = tmux.LinesWithColours();
  ASSERT_FALSE(coloured.empty());
  EXPECT_NE(coloured[0].find("\x1b[37m\x1b[40mHello"), std::string::npos) << coloured[0];

  tmux.SendKeys({"Enter", "Tab"});
  tmux.SendText("box \xe2\x96\x88");  // a full block typed as UTF-8 is code 219
  ASSERT_TRUE(tmux.WaitForText("box █"));
  EXPECT_EQ(tmux.Row(2), "    box █");  // Tab from column 1 stops at column 5
  EXPECT_EQ(tmux.Cursor(), std::make_pair(2, 10));

  tmux.SendKey("M-q");  // unsaved changes: the save question comes first
  ASSERT_TRUE(tmux.WaitForText("Save changes before continuing?"));
  tmux.SendKey("n");
  ExpectShellBack(tmux);
}

TEST_F(ScriboxInTerminal, QuitWithoutChangesEndsAtOnce) {
  TmuxSession tmux;
  Start(tmux);
  DismissTitle(tmux);
  tmux.SendKey("M-q");
  ExpectShellBack(tmux);
}

TEST_F(ScriboxInTerminal, CursorKeysAndAClickMoveTheCursor) {
  TmuxSession tmux;
  Start(tmux);
  DismissTitle(tmux);
  struct Step {
    const char* key;
    int row, col;
  } const steps[] = {
      {"C-End", 25, 80}, {"C-Home", 1, 1}, {"Down", 2, 1}, {"End", 2, 80},
      {"Right", 3, 1},   {"Left", 2, 80},  {"Home", 2, 1}, {"C-Right", 2, 5},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    tmux.SendKey(s.key);
    ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.Cursor() == std::make_pair(s.row, s.col); }))
        << tmux.Cursor().first << "," << tmux.Cursor().second;
  }
  // The loop reads the held left button, so the press must be seen before
  // the release: it is once the pointer shows under it (row 12, column 30).
  tmux.SendBytes("\x1b[<0;30;12M");
  ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.Row(12) == std::string(29, ' ') + "▲"; }));
  tmux.SendBytes("\x1b[<0;30;12m");
  ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.Cursor() == std::make_pair(12, 30); }));
  tmux.SendKey("M-q");
  ExpectShellBack(tmux);
}

// /50 gives 50 rows where the terminal has them; otherwise the editor stays at 25.
TEST_F(ScriboxInTerminal, FiftyRowsOnlyOnATallTerminal) {
  for (int termRows : {50, 25}) {
    SCOPED_TRACE(termRows);
    TmuxSession tmux(80, termRows);
    Start(tmux, "/50");
    DismissTitle(tmux);
    tmux.SendKey("C-End");
    int want = termRows;
    ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.Cursor() == std::make_pair(want, 80); }))
        << tmux.Cursor().first;
    tmux.SendKey("M-q");
    ExpectShellBack(tmux);
  }
}

}  // namespace
