// The menus in a real terminal, as a new user finds them: Esc opens the bar,
// arrows and Enter choose, the mouse drops a menu, Esc closes everything and
// the screen is as it was; Width Toggle goes to 40 columns and back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "tests/e2e/tmux_session.h"
#include "tests/help_fixtures.h"

namespace {

using e2e::TmuxSession;

class MenusInTerminal : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/scribox-menus-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::vector<FixtureScreen> screens;
    for (const char* title : {"One", "Two", "Three"}) {
      FixtureScreen s = TextScreen(25, 80, {std::string("SCREEN ") + title, "", "  some text"});
      s.title = title;
      screens.push_back(s);
    }
    std::vector<uint8_t> bytes = BuildHelpFile(screens);
    std::ofstream(dir_ + "/three.hlp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void TearDown() override { e2e::RunProgram({"rm", "-rf", dir_}); }

  // Starts scribox on args and leaves its title screen.
  void Start(TmuxSession& tmux, const std::string& args) {
    std::string command = "cd " + e2e::ShellQuote(dir_) + " && " +
                          e2e::ShellQuote(e2e::BinaryPath("editor/scribox")) + " " + args +
                          "; echo \"SCRIBOX STATUS $?\"; read _";
    ASSERT_TRUE(tmux.Start(command));
    ASSERT_TRUE(tmux.WaitForText("SCRIBOX")) << tmux.Capture();
    tmux.SendKey("x");
    ASSERT_TRUE(tmux.WaitForTextGone("SCRIBOX")) << tmux.Capture();
  }

  std::string dir_;
};

TEST_F(MenusInTerminal, KeysAndMouseChooseAndEscPutsTheScreenBack) {
  TmuxSession tmux;
  Start(tmux, "three.hlp");
  ASSERT_TRUE(tmux.WaitForText("SCREEN One")) << tmux.Capture();
  // The pointer is drawn where the terminal last reported the mouse: park it
  // in the bottom-right cell for every comparison.
  const std::string park = "\x1b[<35;80;25M";
  tmux.SendBytes(park);
  ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.CaptureWithColours() != ""; }));
  std::string before;
  ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) {
    std::string now = tmux.CaptureWithColours();
    bool same = now == before;
    before = now;
    return same;
  }));

  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("File    Screen    Block    Hyperlink    Miscellaneous    Help"))
      << tmux.Capture();
  ASSERT_TRUE(tmux.WaitForText("Open...    Alt O"));
  tmux.SendKey("Right");
  ASSERT_TRUE(tmux.WaitForText("Jump To...    Alt J")) << tmux.Capture();
  tmux.SendKeys({"Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("select a screen to view")) << tmux.Capture();
  EXPECT_EQ(tmux.Row(1).find("File   Screen"), std::string::npos);  // the bar is gone first
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("select a screen to view"));
  ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.CaptureWithColours() == before; }))
      << tmux.Capture();

  // The mouse: a click on " Block " drops that menu; a click outside closes.
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("Jump To...    Alt J"));
  tmux.SendBytes("\x1b[<0;24;1M");
  tmux.SendBytes("\x1b[<0;24;1m");
  ASSERT_TRUE(tmux.WaitForText("Show Clipboard")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("Jump To...    Alt J"), std::string::npos);
  tmux.SendBytes("\x1b[<0;60;20M");
  tmux.SendBytes("\x1b[<0;60;20m");
  ASSERT_TRUE(tmux.WaitForTextGone("Show Clipboard")) << tmux.Capture();
  tmux.SendBytes(park);
  ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.CaptureWithColours() == before; }))
      << tmux.Capture();

  // A click on Block's "Copy" runs Copy: its marquee comes, Esc ends it.
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("Show Clipboard"));
  tmux.SendBytes("\x1b[<0;24;3M");
  tmux.SendBytes("\x1b[<0;24;3m");
  ASSERT_TRUE(tmux.WaitForText("-Copy-")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("Show Clipboard"), std::string::npos);
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("-Copy-")) << tmux.Capture();
  tmux.SendBytes(park);
  ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.CaptureWithColours() == before; }))
      << tmux.Capture();

  tmux.SendKey("M-q");
  ASSERT_TRUE(tmux.WaitForText("SCRIBOX STATUS 0")) << tmux.Capture();
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForExit());
}

TEST_F(MenusInTerminal, WidthToggleGoesTo40ColumnsAndBack) {
  TmuxSession tmux;
  Start(tmux, "");
  std::string shade;
  for (int i = 0; i < 40; ++i) shade += "\xe2\x96\x92";  // code 177
  // Esc and a key sent together would read as Alt+key: each waits for the menu.
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("Open...    Alt O")) << tmux.Capture();
  tmux.SendKey("Right");
  ASSERT_TRUE(tmux.WaitForText("Width Toggle")) << tmux.Capture();
  tmux.SendKey("w");
  ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.Row(5) == std::string(40, ' ') + shade; }))
      << tmux.Capture();
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("Width Toggle")) << tmux.Capture();
  tmux.SendKey("w");
  ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) {
    return tmux.Capture().find("\xe2\x96\x92") == std::string::npos;
  })) << tmux.Capture();
  tmux.SendKey("M-q");
  ASSERT_TRUE(tmux.WaitForText("SCRIBOX STATUS 0")) << tmux.Capture();
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForExit());
}

// Print Info from the File menu to a listing file; a second print keeps the
// first as the backup.
TEST_F(MenusInTerminal, PrintInfoWritesAListingFile) {
  TmuxSession tmux;
  Start(tmux, "three.hlp");
  ASSERT_TRUE(tmux.WaitForText("SCREEN One")) << tmux.Capture();
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    tmux.SendKey("Escape");
    ASSERT_TRUE(tmux.WaitForText("Print Info...")) << tmux.Capture();
    tmux.SendKey("p");
    ASSERT_TRUE(tmux.WaitForText("Send output to")) << tmux.Capture();
    tmux.SendKey("F");
    ASSERT_TRUE(tmux.WaitForText("Name of file to save to?")) << tmux.Capture();
    tmux.SendText("report");
    tmux.SendKey("Enter");
    ASSERT_TRUE(tmux.WaitForTextGone("Name of file to save to?")) << tmux.Capture();
    ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) {
      return e2e::RunProgram({"grep", "-c", "Three", dir_ + "/report.LST"}).output == "1\n";
    }));
  }
  e2e::CommandResult listing = e2e::RunProgram({"cat", dir_ + "/report.LST"});
  for (const char* title : {"One", "Two", "Three", "Listing of file THREE.HLP"})
    EXPECT_NE(listing.output.find(title), std::string::npos) << title;
  EXPECT_EQ(e2e::RunProgram({"cmp", dir_ + "/report.LST", dir_ + "/report.bak"}).status, 0);
  tmux.SendKey("M-q");
  ASSERT_TRUE(tmux.WaitForText("SCRIBOX STATUS 0")) << tmux.Capture();
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForExit());
}

}  // namespace
