/*
 * Follows the editor's start from the command words to the end of a run. The first tests check how
 * words become a file name and row switches, how those act on different displays, and where the
 * editor's own help file is looked for. The RunTest cases then queue keys, clicks or ticks on a
 * recording front end, let Run drive the whole editor, and examine the recorded frames and the
 * console afterwards. Input has to be queued before Run, because the script is what ends the
 * editor's loop.
 */
#include "editor/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "editor/command_line.h"
#include "editor/screen_library.h"
#include "tests/help_fixtures.h"
#include "tests/recording_frontend.h"

namespace {

TEST(CommandLine, EachWordIsTakenAsItStands) {
  const char* argv[] = {"scribox", "with space.hlp", "/50"};
  std::vector<std::string> want = {"with space.hlp", "/50"};
  // The program name in argv[0] is dropped, and a word with a blank in it stays one word.
  EXPECT_EQ(CommandWords(3, argv), want);
  struct Case {
    std::vector<std::string> words;
    const char* file;
    bool rows43, rows50;
  } cases[] = {
      {{"HELP.HLP", "/50"}, "HELP.HLP", false, true},
      {{"/43", "HELP.HLP", "/50"}, "HELP.HLP", true, true},
      {{"with space.hlp"}, "with space.hlp", false, false},
      {{"my file.hlp"}, "my file.hlp", false, false},
      {{"a:b.hlp"}, "a:b.hlp", false, false},
      {{"a,b;c.hlp", "/43"}, "a,b;c.hlp", true, false},
      {{"ONE", "TWO"}, "ONE", false, false},  // the first name is the file
      {{"", "TWO"}, "", false, false},
      {{"/43x"}, "/43x", false, false},
      {{"/50,/43"}, "/50,/43", false, false},  // one word, so a name, not two switches
      {{"/50", "/43"}, "", true, true},
      {{}, "", false, false},
  };
  // A word is a switch when it equals /43 or /50 exactly; the first other word is the file name.
  // Both switches may be set at once, and the choice between them is left to ProcessCommandLine.
  for (const Case& c : cases) {
    CommandLine line = ParseCommandWords(c.words);
    EXPECT_EQ(line.fileName, c.file) << c.file;
    EXPECT_EQ(line.rows43, c.rows43) << c.file;
    EXPECT_EQ(line.rows50, c.rows50) << c.file;
  }
}

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    // mkdtemp overwrites the X characters in place, so the template has to be a writable array and
    // not a pointer to a literal.
    char name[] = "/tmp/startup_test.XXXXXX";
    path = mkdtemp(name);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  // Creates missing parent directories and returns the full path, which stays valid when the
  // current directory changes. The three bytes are enough for tests of existence, and they also
  // serve as a damaged help file.
  std::string Make(const std::string& relative) {
    std::filesystem::create_directories((path / relative).parent_path());
    std::ofstream(path / relative) << "VQM";
    return (path / relative).string();
  }
};

// Runs a test body inside a directory holding the named help files.
struct InHelpDirectory {
  TempDir dir;
  // Initialised before the constructor body changes directory, so it holds the place to return to.
  std::filesystem::path before = std::filesystem::current_path();
  explicit InHelpDirectory(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      std::vector<uint8_t> bytes = BuildHelpFile({TextScreen(25, 80, {"help"})});
      std::ofstream(dir.path / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::current_path(dir.path);
  }
  // The destructor body runs before the members are destroyed, so the process has left the
  // temporary directory by the time dir removes it.
  ~InHelpDirectory() { std::filesystem::current_path(before); }
};

TEST(CommandLine, RowSwitchesFollowTheDisplayClass) {
  // The similar names lie side by side so that a name typed with its extension is shown to be
  // taken as it stands.
  InHelpDirectory files({"HELP.HLP", "HELP.hlp", "my file.hlp", "HELP"});
  struct Case {
    int termRows, colours;  // the display class follows from these
    std::vector<std::string> words;
    int rows;
    const char* file;
  } cases[] = {
      {50, 256, {"HELP.HLP", "/50"}, 50, "HELP.HLP"},  // VGA
      {43, 256, {"HELP.HLP", "/50"}, 25, "HELP.HLP"},  // EGA
      {43, 256, {"/43"}, 43, ""},
      {50, 256, {"/43", "/50"}, 50, ""},
      {50, 256, {"/43"}, 43, ""},
      {25, 256, {"/43"}, 25, ""},                      // CGA
      {50, 0, {"/50"}, 50, ""},                        // VGA, monochrome monitor
      {43, 0, {"/43"}, 43, ""},                        // EGA, monochrome monitor
      {25, 256, {"my file"}, 25, "my file.hlp"},       // a blank belongs to the name
  };
  // A switch the display cannot honour leaves 25 rows: /50 on a 43-row terminal gives 25, not 43.
  // With both switches on 50 rows, /50 wins. Each case gets a new console and editor, so no row
  // count or file name carries over.
  for (const Case& c : cases) {
    HeadlessFrontend fe(c.termRows, 80, c.colours);
    Console con;
    ConsoleInit(con, &fe);
    Editor ed(con);
    InitLibrary(ed);
    ProcessCommandLine(ed, c.words);
    EXPECT_EQ(con.rows, c.rows) << c.file << " on " << c.termRows;
    EXPECT_EQ(ed.helpFileName, c.file) << c.file;
  }
}

TEST(OwnHelpFile, BesideTheProgramFirstThenTheDataDirectory) {
  TempDir dir;
  Files files;
  std::string program = (dir.path / "bin/scribox").string();
  std::string data = (dir.path / "share").string();
  // With neither file present, the result is the path beside the program, and the failed search
  // leaves no error number behind.
  EXPECT_EQ(FindOwnHelpFile(files, program, data), (dir.path / "bin/SCRIBOX.HLP").string());
  EXPECT_EQ(FileErrorNumber(files), 0);
  std::string installed = dir.Make("share/SCRIBOX.HLP");
  EXPECT_EQ(FindOwnHelpFile(files, program, data), installed);
  // Created last, so that this step has both files present and shows which one is preferred.
  std::string beside = dir.Make("bin/SCRIBOX.HLP");
  EXPECT_EQ(FindOwnHelpFile(files, program, data), beside);
  EXPECT_EQ(FileErrorNumber(files), 0);
}

// A whole run of the editor on the headless front end; the script must end
// the run.
struct RunTest : ::testing::Test {
  // Fifty rows let the /50 switch take effect in a run.
  RecordingFrontend fe{50, 80};
  Console con;
  Editor ed{con};
  void SetUp() override {
    ConsoleInit(con, &fe);
    ed.ownHelpFile = "/nonexistent/SCRIBOX.HLP";
  }
  // Runs the editor on the input queued by the caller. The 'n' goes in last; if Quit had nothing
  // to ask, it is left over and removed here, while other leftover input still fails the check.
  void Run(const std::vector<std::string>& words = {}) {
    InHelpDirectory files({"DEMO.hlp"});
    fe.Key('n');  // drops the changes when Quit asks about them
    RunEditor(ed, words);
    if (fe.script.size() == 1 && fe.script.front().code == 'n') fe.script.clear();
    EXPECT_TRUE(fe.ScriptDone());
  }
};

TEST_F(RunTest, TheOwnTitleWaitsForAKeyThatIsConsumed) {
  fe.Key('k');
  fe.Key(kKeyAltQ);
  Run();
  ASSERT_EQ(fe.frames.size(), 2u);
  const CellBuffer& title = fe.frames[0];
  EXPECT_EQ(FrameText(title, 7, 30, 12), "SCRIBOX V1.0");
  EXPECT_EQ(FrameAttr(title, 7, 30), 15);
  EXPECT_EQ(FrameText(title, 24, 28, 22), "Press any key to begin");
  EXPECT_EQ(FrameAttr(title, 24, 28), 3);
  EXPECT_EQ(FrameChar(fe.frames[1], 1, 1), ' ');  // the key went to the title
  EXPECT_EQ(FrameText(fe.frames[1], 7, 30, 12), std::string(12, ' '));
}

TEST_F(RunTest, TheTitleGoesAfterMoreThan245Ticks) {
  for (int ticks : {245, 246}) {
    // Sets the console up again for the second pass; fe and ed are the same objects in both
    // passes.
    SetUp();
    fe.Ticks(ticks);
    fe.Key('a');  // consumed by the title when it is still up
    fe.Key(kKeyAltQ);
    Run();
    // At 245 ticks the title is still up and swallows the 'a', so the cell stays blank; at 246 it
    // has gone and the 'a' is typed into the screen.
    EXPECT_EQ(CellAt(fe.Shown(), 1, 1, false), ticks == 245 ? ' ' : 'a') << ticks;
  }
}

TEST_F(RunTest, AMousePressEndsTheTitle) {
  // If the press did not end the title, the title would take Alt+Q as its key and the editor would
  // get no command to quit.
  fe.Click(3, 3);
  fe.Key(kKeyAltQ);
  Run();
}

TEST_F(RunTest, ADamagedOwnHelpFileIsReportedOnceAndLeavesNoTitle) {
  TempDir dir;
  ed.ownHelpFile = dir.Make("SCRIBOX.HLP");
  fe.Key(' ');  // ends the message box
  fe.Key('z');  // already the editor's: no title waits for it
  fe.Key(kKeyAltQ);
  Run();
  ASSERT_FALSE(fe.frames.empty());
  EXPECT_EQ(FrameText(fe.frames[0], 14, 34, 13), "Press any key");
  for (const CellBuffer& frame : fe.frames)
    EXPECT_NE(FrameText(frame, 7, 30, 12), "SCRIBOX V1.0");
  EXPECT_EQ(CellAt(fe.Shown(), 1, 1, false), 'z');
}

TEST_F(RunTest, FiftyRowsForTheRunAndTheDisplayPutBackAtTheEnd) {
  // A shape unlike the one used in the loop, so that the checks after the run can tell it was put
  // back.
  SetCursorShape(con, 6, 7);
  // Ends the title; typed into the screen instead, it would push "xy" to column 2.
  fe.Key(' ');
  fe.Type("xy");
  fe.Key(kKeyAltQ);
  Run({"DEMO", "/50"});
  // Shown() still gives the last picture of the run, while con already holds the restored display.
  EXPECT_EQ(fe.Shown().rows, 50);
  EXPECT_EQ(DisplayText(fe.Shown(), 1, 1, 2), "xy");
  EXPECT_EQ(fe.Shown().cursor.startLine, 4);  // the VGA shape in the loop
  EXPECT_EQ(ed.helpFileName, "DEMO.hlp");
  EXPECT_EQ(con.rows, 25);
  EXPECT_EQ(DisplayRowText(con, 1), std::string(80, ' '));
  EXPECT_EQ(con.cursor.startLine, 6);
  EXPECT_EQ(con.cursor.stopLine, 7);
}

}  // namespace
