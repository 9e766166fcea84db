/*
 * Looks up program names in a help file built for the test and expects the 1-based number of the
 * matching screen, or 0 for none.
 */
#include "resident/program_screen.h"

#include <gtest/gtest.h>

#include "tests/help_fixtures.h"

namespace {

TEST(ProgramScreen, TheFirstTitleStartingWithTheNameInEitherCase) {
  std::vector<FixtureScreen> screens;
  for (const char* title : {"Contents", "LESS pager", "less", "Vim", ""}) {
    FixtureScreen s = TextScreen(2, 10, {"x"});
    s.title = title;
    screens.push_back(s);
  }
  const std::string path = WriteFixture("programs.hlp", BuildHelpFile(screens));
  struct Case {
    std::string program;
    int screen;
  };
  // "less" gives 2, since "LESS pager" precedes the exact title. An empty name finds nothing,
  // although every title starts with it.
  const Case cases[] = {{"less", 2}, {"vim", 4}, {"VIM", 4}, {"Contents", 1},
                        {"nano", 0}, {"", 0},    {"lesser", 0}, {std::string(30, 'a'), 0}};
  Files files;
  for (const Case& c : cases) EXPECT_EQ(ProgramScreen(files, path, c.program), c.screen) << c.program;
  EXPECT_EQ(ProgramScreen(files, path + ".missing", "less"), 0);
  EXPECT_EQ(FileErrorNumber(files), 0);
}

}  // namespace
