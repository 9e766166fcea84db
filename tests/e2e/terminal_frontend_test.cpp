// The terminal front end in a real terminal (tmux): keys decoded to the PC
// key codes through terminfo and through the sequence decoder, glyphs and
// colours, the mouse, resizing, and the terminal put back on every way out.
#include <gtest/gtest.h>

#include "tests/e2e/tmux_session.h"

namespace {

using e2e::TmuxSession;

std::string ProbeCommand() {
  return "printf 'SHELL BEFORE\\n'; " + e2e::ShellQuote(e2e::BinaryPath("tests/terminal_probe")) +
         "; echo \"PROBE STATUS $?\"; stty -a | tr ' ;' '\\n\\n' | grep -x -e echo -e -echo; "
         // The shell waits for Enter: tmux is read while the pane is alive.
         "read _";
}

struct KeyCase {
  const char* key;  // tmux key name
  int code;
  int shift;
};

const KeyCase kKeys[] = {
    {"Up", -72, 0},         {"Down", -80, 0},        {"Left", -75, 0},       {"Right", -77, 0},
    {"Home", -71, 0},       {"End", -79, 0},         {"PPage", -73, 0},      {"NPage", -81, 0},
    {"IC", -82, 0},         {"DC", -83, 0},          {"C-Left", -115, 4},    {"C-Right", -116, 4},
    {"C-Home", -119, 4},    {"C-End", -117, 4},      {"C-PPage", -132, 4},   {"C-NPage", -118, 4},
    {"S-Up", -72, 2},       {"S-Left", -75, 2},      {"S-Down", -80, 2},     {"S-Right", -77, 2},
    {"F1", -59, 0},         {"F5", -63, 0},
    {"F9", -67, 0},         {"F10", -68, 0},         {"S-F9", -92, 2},       {"F11", -133, 0},
    {"F12", -134, 0},       {"BTab", -15, 2},        {"M-q", -16, 8},        {"M-h", -35, 8},
    {"M-H", -35, 8},        {"Enter", 13, 0},        {"Tab", 9, 0},          {"BSpace", 8, 0},
    {"Escape", 27, 0},      {"a", 'a', 0},           {"C-a", 1, 0},
};

// Sends each key and waits for the probe to show its code.
void CheckKeys(TmuxSession& tmux) {
  int n = 0;
  for (const KeyCase& k : kKeys) {
    SCOPED_TRACE(k.key);
    tmux.SendKey(k.key);
    std::string want = "KEY#" + std::to_string(++n) + " " + std::to_string(k.code) + " SHIFT " +
                       std::to_string(k.shift);
    ASSERT_TRUE(tmux.WaitForText(want)) << tmux.Row(5);
  }
}

class TerminalKeys : public testing::TestWithParam<const char*> {};

// tmux-256color has terminfo names for the Ctrl forms; screen has none and
// leaves them to the decoder.
TEST_P(TerminalKeys, EveryKeyGivesItsPcCode) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(ProbeCommand(), {}, GetParam()));
  ASSERT_TRUE(tmux.WaitForText("PROBE READY"));
  CheckKeys(tmux);
  tmux.SendKey("C-q");
  ASSERT_TRUE(tmux.WaitForText("PROBE STATUS 0"));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalKeys, testing::Values("tmux-256color", "screen"));

TEST(TerminalFrontend, GlyphsAndColoursOfTheCodePage) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(ProbeCommand()));
  ASSERT_TRUE(tmux.WaitForText("PROBE READY"));
  EXPECT_EQ(tmux.Row(2), "░▒▓█─│╔☺▲⌂");
  std::vector<std::string> lines = tmux.LinesWithColours();
  ASSERT_GE(lines.size(), 3u);
  // Yellow on blue (PC 0x1E), bright white on red, green, bright blue, blinking light grey.
  EXPECT_NE(lines[0].find("\x1b[93m\x1b[44mPROBE READY"), std::string::npos) << lines[0];
  EXPECT_NE(lines[2].find("\x1b[97m\x1b[41mR"), std::string::npos) << lines[2];
  EXPECT_NE(lines[2].find("\x1b[32m\x1b[40mG"), std::string::npos) << lines[2];
  EXPECT_NE(lines[2].find("\x1b[94mB"), std::string::npos) << lines[2];
  EXPECT_NE(lines[2].find("\x1b[5m\x1b[37mK"), std::string::npos) << lines[2];
  EXPECT_EQ(tmux.Cursor(), std::make_pair(10, 5));
}

TEST(TerminalFrontend, EightColourTerminalShowsBrightAsBold) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(ProbeCommand(), {}, "screen"));
  ASSERT_TRUE(tmux.WaitForText("PROBE READY"));
  std::vector<std::string> lines = tmux.LinesWithColours();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NE(lines[0].find("\x1b[1m"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("33m"), std::string::npos) << lines[0];  // yellow: brown made bright
  EXPECT_NE(lines[0].find("44m"), std::string::npos) << lines[0];
}

TEST(TerminalFrontend, MouseReportsMoveThePointerAndPressButtons) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(ProbeCommand()));
  ASSERT_TRUE(tmux.WaitForText("PROBE READY"));
  EXPECT_EQ(tmux.Format("#{mouse_any_flag}#{mouse_sgr_flag}"), "11");
  EXPECT_EQ(tmux.Row(1), "PROBE READY");  // no pointer before the mouse has been seen
  tmux.SendBytes("\x1b[<0;10;5M");
  ASSERT_TRUE(tmux.WaitForText("MOUSE 5 10 1"));
  tmux.SendBytes("\x1b[<0;10;5m\x1b[<35;20;12M");
  ASSERT_TRUE(tmux.WaitForText("MOUSE 12 20 0"));
  // The pointer: character 30 in bright white over the cell's background.
  EXPECT_EQ(tmux.Row(12), std::string(19, ' ') + "▲");
  tmux.SendBytes("\x1b[<2;3;1M");
  ASSERT_TRUE(tmux.WaitForText("MOUSE 1 3 2"));
  EXPECT_EQ(tmux.Row(1), "PR▲BE READY");
  tmux.SendKey("C-q");
  ASSERT_TRUE(tmux.WaitForText("PROBE STATUS 0"));
}

TEST(TerminalFrontend, SmallTerminalShowsANoticeUntilItGrowsAgain) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(ProbeCommand()));
  ASSERT_TRUE(tmux.WaitForText("PROBE READY"));
  tmux.Resize(60, 20);
  ASSERT_TRUE(tmux.WaitForText("Terminal too small"));
  tmux.SendKey("x");  // input still arrives while the notice shows
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForText("PROBE READY"));
  ASSERT_TRUE(tmux.WaitForText("KEY#1 120 SHIFT 0"));
  EXPECT_EQ(tmux.Row(2), "░▒▓█─│╔☺▲⌂");
}

// Stopped, the probe gives the terminal back to the shell; brought back with
// fg, it takes it over again. (Job control is on, or a stop signal to the
// pane's own process group would be discarded.)
TEST(TerminalFrontend, StopAndContinue) {
  TmuxSession tmux;
  std::string script = "set -m; printf 'SHELL BEFORE\\n'; " + e2e::ShellQuote(e2e::BinaryPath("tests/terminal_probe")) +
                       "; echo \"STOPPED $?\"; fg >/dev/null; echo \"PROBE STATUS $?\"; read _";
  ASSERT_TRUE(tmux.Start("bash -c " + e2e::ShellQuote(script)));
  ASSERT_TRUE(tmux.WaitForText("PROBE READY"));
  std::string pid = e2e::RunProgram({"pgrep", "-s", std::to_string(tmux.PanePid()), "terminal_probe"}).output;
  ASSERT_FALSE(pid.empty());
  kill(std::atoi(pid.c_str()), SIGTSTP);
  // The shell ran on while the probe was stopped, on its own screen, then fg
  // brought the probe back.
  ASSERT_TRUE(tmux.WaitForText("PROBE READY")) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitUntil([&](const std::string& s) {
    return s.find("PROBE READY") != std::string::npos && tmux.Format("#{alternate_on}") == "1";
  }));
  EXPECT_EQ(tmux.Format("#{mouse_any_flag}#{mouse_sgr_flag}"), "11");
  EXPECT_EQ(tmux.Row(2), "░▒▓█─│╔☺▲⌂");
  tmux.SendKey("C-Left");  // the keys are decoded as before
  ASSERT_TRUE(tmux.WaitForText("KEY#1 -115 SHIFT 4"));
  tmux.SendKey("C-q");
  ASSERT_TRUE(tmux.WaitForText("PROBE STATUS 0")) << tmux.Capture();
  std::string screen = tmux.Capture();
  EXPECT_EQ(tmux.Row(1), "SHELL BEFORE");
  EXPECT_NE(screen.find("\nSTOPPED 148\nPROBE DONE\nPROBE STATUS 0"), std::string::npos) << screen;
}

// How the probe is ended, and the status the shell sees.
struct ExitCase {
  const char* name;
  const char* key;  // a key to send, or null
  int signal;       // a signal to send, or 0
  int status;
};

class TerminalRestore : public testing::TestWithParam<ExitCase> {};

TEST_P(TerminalRestore, TerminalIsPutBack) {
  const ExitCase& c = GetParam();
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(ProbeCommand()));
  ASSERT_TRUE(tmux.WaitForText("PROBE READY"));
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");
  if (c.key) tmux.SendKey(c.key);
  if (c.signal) {
    std::string pid = e2e::RunProgram({"pgrep", "-s", std::to_string(tmux.PanePid()), "terminal_probe"}).output;
    ASSERT_FALSE(pid.empty());
    kill(std::atoi(pid.c_str()), c.signal);
  }
  ASSERT_TRUE(tmux.WaitForText("PROBE STATUS " + std::to_string(c.status))) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitForText("echo\n"));
  std::string screen = tmux.Capture();
  EXPECT_EQ(tmux.Row(1), "SHELL BEFORE");  // the shell's screen is back
  EXPECT_EQ(screen.find("PROBE READY"), std::string::npos);
  EXPECT_NE(screen.find("\necho\n"), std::string::npos) << screen;  // echo is on again
  EXPECT_EQ(tmux.Format("#{alternate_on}#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}"), "0000");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(ExitPaths, TerminalRestore,
                         testing::Values(ExitCase{"Normal", "C-q", 0, 0},
                                         ExitCase{"Interrupt", nullptr, SIGINT, 130},
                                         ExitCase{"Terminate", nullptr, SIGTERM, 143},
                                         ExitCase{"Hangup", nullptr, SIGHUP, 129},
                                         ExitCase{"Crash", "!", 0, 134},
                                         ExitCase{"Segfault", nullptr, SIGSEGV, 139}),
                         [](const testing::TestParamInfo<ExitCase>& param) { return param.param.name; });

}  // namespace
