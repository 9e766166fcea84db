/*
 * Checks how command-line arguments become settings and how the help file they name is accepted or
 * turned down. The parsing tests run tables of arguments through ParseCommandLine, and the number
 * and start-screen rules are tried directly. The HelpFileCheck tests write small files into a
 * temporary directory and compare the completed name, the count and the message that CheckHelpFile
 * returns.
 */
#include "resident/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct ParseCase {
  std::vector<std::string> args;
  std::string name;
  int startScreen;
  int hotKey;
  bool uninstall;
};

TEST(ResidentCommandLine, Tokens) {
  // A hot key is a number with modifier bits ORed in: 35A gives 35 | 0x800 = 2083, and the two
  // letters of 59cl together add 0x600. The row without arguments shows the defaults: no name,
  // screen 1, key 59.
  const ParseCase cases[] = {
      {{"DEMO"}, "DEMO", 1, 59, false},
      {{"/K=35A", "/S=4", "DEMO"}, "DEMO", 4, 35 | 0x800, false},
      {{"/K=35A/S=4", "DEMO"}, "DEMO", 4, 35 | 0x800, false},
      {{"demo", "/s=4"}, "demo", 4, 59, false},
      {{"demo/s=4"}, "demo", 4, 59, false},
      {{"k=59cl", "Demo"}, "Demo", 1, 59 | 0x600, false},
      {{"/K=59R"}, "", 1, 59 | 0x100, false},
      {{"/K=&H1E"}, "", 1, 0x1E, false},
      {{"/K=&h3bA"}, "", 1, 0x3BA | 0x800, false},  // the hex runs on, A still adds Alt
      {{"/S=&H0A"}, "", 10, 59, false},
      {{"/S=12abc"}, "", 12, 59, false},
      {{"/S="}, "", 0, 59, false},
      {{"/S=x4"}, "", 0, 59, false},
      {{"-u"}, "", 1, 59, true},
      {{"/U", "DEMO"}, "", 1, 59, true},  // nothing after U is read
      {{"DEMO", "+U"}, "DEMO", 1, 59, true},
      {{"FIRST", "SECOND"}, "SECOND", 1, 59, false},
      {{"//S=3"}, "", 3, 59, false},
      {{"/home/me/help/my-help.hlp"}, "/home/me/help/my-help.hlp", 1, 59, false},
      {{"../docs/demo"}, "../docs/demo", 1, 59, false},
      {{"my-help"}, "my-help", 1, 59, false},
      {{"/home/u/x.hlp"}, "/home/u/x.hlp", 1, 59, false},  // a directory named u is no option
      {{"../docs/demo/S=2"}, "../docs/demo", 2, 59, false},
      {{"/Users/Sam.hlp"}, "/Users/Sam.hlp", 1, 59, false},
      {{}, "", 1, 59, false},
  };
  for (const ParseCase& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    ResidentSettings s = ParseCommandLine(c.args);
    EXPECT_EQ(s.fileName, c.name) << shown;
    EXPECT_EQ(s.startScreen, c.startScreen) << shown;
    EXPECT_EQ(s.hotKey, c.hotKey) << shown;
    EXPECT_EQ(s.uninstall, c.uninstall) << shown;
  }
}

// Reading stops at the first character that is no digit, and no digits at all give 0. Values wrap
// at 65536, so 65537 comes out as 1.
TEST(ResidentCommandLine, Numbers) {
  EXPECT_EQ(ParseNumber("42"), 42);
  EXPECT_EQ(ParseNumber("42x7"), 42);
  EXPECT_EQ(ParseNumber(""), 0);
  EXPECT_EQ(ParseNumber("&HFF"), 255);
  EXPECT_EQ(ParseNumber("&H"), 0);
  EXPECT_EQ(ParseNumber("65537"), 1);  // a 16-bit number
}

// Valid screens run from 1 to the second argument, both included. The 0 that a bare /S= leaves in
// the settings therefore ends up as 1.
TEST(ResidentCommandLine, StartScreenFallsBackToOne) {
  EXPECT_EQ(StartScreen(4, 5), 4);
  EXPECT_EQ(StartScreen(5, 5), 5);
  EXPECT_EQ(StartScreen(0, 5), 1);
  EXPECT_EQ(StartScreen(-3, 5), 1);
  EXPECT_EQ(StartScreen(6, 5), 1);
}

class HelpFileCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/popview-cl-XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir + "/" + name;
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before a check opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  InstallCheck Check(const std::string& name) {
    ResidentSettings s;
    s.fileName = name;
    return CheckHelpFile(files, s);
  }
  std::string dir;
  Files files;
};

TEST_F(HelpFileCheck, AppendsTheExtensionOnlyWithoutADot) {
  // The length is given because the bytes contain zeros: built from the bare literal, the string
  // would end after \x03. That 3 is the count expected below.
  std::string good = std::string("VQM\x03\0\0", 6);
  Write("demo.hlp", good);
  Write("demo.txt", good);
  Write(".hidden.hlp", good);
  Write("Only.HLP", good);
  EXPECT_EQ(Check(dir + "/demo").fileName, dir + "/demo.hlp");
  EXPECT_EQ(Check(dir + "/demo.txt").fileName, dir + "/demo.txt");
  EXPECT_EQ(Check(dir + "/.hidden").fileName, dir + "/.hidden.hlp");
  EXPECT_EQ(Check(dir + "/Only").fileName, dir + "/Only.HLP");
  // A dot in a directory name does not count.
  std::system(("mkdir '" + dir + "/v1.0' && cp '" + dir + "/demo.hlp' '" + dir + "/v1.0/'").c_str());
  InstallCheck c = Check(dir + "/v1.0/demo");
  EXPECT_EQ(c.fileName, dir + "/v1.0/demo.hlp");
  EXPECT_TRUE(c.installed);
  EXPECT_EQ(c.count, 3);
  EXPECT_EQ(c.message, "Installed");
}

TEST_F(HelpFileCheck, Messages) {
  Write("bad.hlp", "XYZ\x03");
  Write("short.hlp", "VQ");
  Write("empty.hlp", std::string("VQM\0", 4));
  EXPECT_EQ(Check("").message, "Help filename must be on command line - not installed");
  EXPECT_EQ(Check(dir + "/missing").message,
            "Help file not found:" + dir + "/missing.hlp - not installed");
  EXPECT_EQ(Check(dir + "/bad").message, "Help file invalid - not installed");
  EXPECT_EQ(Check(dir + "/short").message, "Help file invalid - not installed");
  EXPECT_EQ(Check(dir + "/empty").message, "Help file invalid - not installed");
  std::system(("mkdir '" + dir + "/sub.d'").c_str());
  // The dot in the name keeps .hlp from being added, so the directory itself is tried; it exists,
  // hence a read error and not "not found".
  EXPECT_EQ(Check(dir + "/sub.d").message, "Error reading help file - not installed");
  // The hook returns an errno for the operation that is to fail and 0 for the rest. It stays set
  // to the end of the test, so bad.hlp now fails at opening, before its wrong bytes can be judged.
  files.fault = [](FileOp op) { return op == FileOp::kOpen ? EACCES : 0; };
  EXPECT_EQ(Check(dir + "/bad").message, "Error reading help file - not installed");
  EXPECT_FALSE(Check(dir + "/bad").installed);
}

}  // namespace

// P counts when it ends its argument, as in /S=3/P; with more behind it, as in demo/p/S=3, it
// stays in the name.
TEST(ResidentCommandLine, PAloneAsksForTheForegroundProgramsScreen) {
  struct Case {
    std::vector<std::string> args;
    std::string name;
    bool follow;
  };
  const Case cases[] = {
      {{"/P", "DEMO"}, "DEMO", true},
      {{"demo", "-p"}, "demo", true},
      {{"demo/p/S=3"}, "demo/p", false},  // not the rest of the word: part of the name
      {{"/S=3/P", "demo"}, "demo", true},
      {{"/home/p/x.hlp"}, "/home/p/x.hlp", false},
      {{"/PX"}, "/PX", false},
  };
  for (const Case& c : cases) {
    ResidentSettings s = ParseCommandLine(c.args);
    EXPECT_EQ(s.fileName, c.name) << c.args[0];
    EXPECT_EQ(s.followProgram, c.follow) << c.args[0];
  }
}
