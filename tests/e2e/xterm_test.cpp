// The editor in a stock xterm, as a user there meets it: the Alt commands
// work (xterm is asked to send Alt as an Esc prefix, not as an 8-bit letter).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/xterm_session.h"
#include "tests/help_fixtures.h"

namespace {

std::string StatusText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using e2e::Picture;

// xterm's own palette: red, blue and the light grey of the dialogs.
bool Red(int r, int g, int b) { return r > 150 && g < 60 && b < 60; }
bool Blue(int r, int g, int b) { return b > 150 && r < 100 && g < 100; }
bool Grey(int r, int g, int b) { return r > 180 && g > 180 && b > 180 && std::abs(r - b) < 20; }
bool White(int r, int g, int b) { return r > 240 && g > 240 && b > 240; }

double Share(const Picture& p, bool (*is)(int, int, int)) {
  return p.pixels.empty() ? 0 : static_cast<double>(p.Count(is)) / static_cast<double>(p.pixels.size());
}

TEST(XtermEndToEnd, AltJOpensJumpToAndAltQQuits) {
  FixtureScreen red = TextScreen(25, 80, {"one"}, {}, 0x4F);
  red.title = "Red screen";
  FixtureScreen blue = TextScreen(25, 80, {"two"}, {}, 0x1F);
  blue.title = "Blue screen";
  std::string file = WriteFixture("xterm.hlp", BuildHelpFile({red, blue}));
  std::string status = FixturePath("xterm.status");
  e2e::XtermSession x;
  ASSERT_TRUE(x.Start(e2e::ShellQuote(e2e::BinaryPath("editor/scribox")) + " " + e2e::ShellQuote(file) +
                      "; echo $? > " + e2e::ShellQuote(status)))
      << "no xterm window; the editor's exit status, if it ended: " << StatusText(status);
  // The title screen covers the stock xterm's white, then the first screen
  // comes.
  ASSERT_TRUE(x.WaitForPicture([](const Picture& p) { return !p.pixels.empty() && Share(p, White) < 0.5; }));
  x.Key("space");
  ASSERT_TRUE(x.WaitForPicture([](const Picture& p) { return Share(p, Red) > 0.8; }));
  // Jump To: its list window covers most of the screen in light grey.
  x.Key("alt+j");
  ASSERT_TRUE(x.WaitForPicture([](const Picture& p) { return Share(p, Grey) > 0.3; }));
  x.Key("Return");
  ASSERT_TRUE(x.WaitForPicture([](const Picture& p) { return Share(p, Blue) > 0.8 && Share(p, Red) < 0.01; }));
  x.Key("alt+q");
  ASSERT_TRUE(x.WaitForExit());
  std::ifstream in(status);
  int code = -1;
  in >> code;
  EXPECT_EQ(code, 0);
  std::remove(status.c_str());
}

}  // namespace
