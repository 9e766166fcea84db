// The installed programs: cmake --install into a DESTDIR puts every file in
// its place, the three programs answer --help and --version without a
// terminal, and the installed editor finds its own help file there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

TEST(Installed, TheProgramsTheirFilesAndTheOwnHelpFile) {
  char pattern[] = "/tmp/scribox-install-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  const fs::path prefix = root / fs::path(TEST_INSTALL_PREFIX).relative_path();
  e2e::CommandResult install =
      e2e::RunProgram({"cmake", "--install", TEST_BINARY_DIR}, {"DESTDIR=" + root.string()});
  ASSERT_EQ(install.status, 0) << install.output;

  for (const char* file : {"bin/scribox", "bin/popview", "bin/hlptool", "share/scribox/SCRIBOX.HLP",
                           "share/doc/scribox/demo.hlp", "share/doc/scribox/HLPTOOL.md",
                           "share/man/man1/scribox.1", "share/man/man1/popview.1", "share/man/man1/hlptool.1"})
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;

  // Standard input is /dev/null and output a pipe: no terminal to touch.
  for (const char* program : {"scribox", "popview", "hlptool"}) {
    SCOPED_TRACE(program);
    const std::string binary = (prefix / "bin" / program).string();
    e2e::CommandResult version = e2e::RunProgram({binary, "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind(std::string(program) + " ", 0), 0u) << version.output;
    e2e::CommandResult help = e2e::RunProgram({binary, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("usage: " + std::string(program)), std::string::npos) << help.output;
    e2e::CommandResult man = e2e::RunProgram(
        {"man", "-l", (prefix / "share/man/man1" / (std::string(program) + ".1")).string()},
        {"MANPAGER=cat", "MANWIDTH=80"});
    EXPECT_EQ(man.status, 0);
    EXPECT_NE(man.output.find("SYNOPSIS"), std::string::npos) << man.output;
  }

  // The installed editor, with no help file beside it, shows the title
  // screen of the installed SCRIBOX.HLP and its help on F1.
  e2e::TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("cd " + e2e::ShellQuote(root.string()) + " && " +
                         e2e::ShellQuote((prefix / "bin/scribox").string())));
  // Text of the help file's title screen, not of the editor's plain one.
  ASSERT_TRUE(tmux.WaitForText("The help screen editor: paint help screens")) << tmux.Capture();
  tmux.SendKey("x");
  tmux.SendKey("F1");
  ASSERT_TRUE(tmux.WaitForText("Editing keys")) << tmux.Capture();
  fs::remove_all(root);
}

}  // namespace
