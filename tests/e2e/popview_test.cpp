// POPVIEW end to end: installed in a tmux pane over a real shell, popped up
// over what the shell shows, and the pane given back exactly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/tmux_session.h"
#include "tests/help_fixtures.h"

namespace {

using e2e::ShellQuote;
using e2e::TmuxSession;

std::string Popview() { return e2e::BinaryPath("resident/popview"); }

// Four screens: 1 links to 2, 2 links back to 1, 4 stands alone.
std::string DemoFile() {
  static const std::string path = [] {
    std::vector<FixtureScreen> screens;
    FixtureScreen one = TextScreen(10, 40,
                                   {"########################################",
                                    "# SCREEN ONE                           #",
                                    "# \x11Second\x10 is a link                   #",
                                    "########################################"},
                                   {LinkEntry{3, 3, 10, 2}}, 0x1F);
    one.title = "One";
    screens.push_back(one);
    screens.push_back(TextScreen(6, 30, {"SCREEN TWO", "back to \x11One\x10"}, {LinkEntry{2, 9, 14, 1}}, 0x4E));
    screens.push_back(TextScreen(4, 20, {"SCREEN THREE"}));
    screens.push_back(TextScreen(5, 50, {"SCREEN FOUR"}, {}, 0x2F));
    // ctest runs each test in a process of its own, side by side: each
    // process writes its own fixture, so none reads another's half-written.
    std::string dir = testing::TempDir() + "popview-e2e-" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    std::vector<uint8_t> bytes = BuildHelpFile(screens);
    std::string file = dir + "/demo.hlp";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(dir + "/bad.hlp") << "NOT A HELP FILE";
    return dir;
  }();
  return path;
}

const std::vector<std::string> kShellEnv = {"SHELL=/bin/sh", "PS1=$ ", "ENV=", "HOME=/tmp", e2e::kNoLeakCheckAtHangUp};

// POPVIEW installed in a pane, its shell waiting at the prompt.
bool Install(TmuxSession& tmux, const std::string& args, const std::string& home = "/tmp",
             const std::string& terminal = "tmux-256color") {
  // tmux sets SHELL for its panes: the shell is chosen after it.
  std::string cmd = "cd " + ShellQuote(DemoFile()) + " && exec env SHELL=/bin/sh 'PS1=$ ' HOME=" + ShellQuote(home) +
                    " " + ShellQuote(Popview()) + " " + args;
  return tmux.Start(cmd, kShellEnv, terminal) && tmux.WaitForText("Installed\n$");
}

// Runs a command at the shell's prompt and waits for what it should show.
void Shell(TmuxSession& tmux, const std::string& command, const std::string& expect) {
  tmux.SendText(command);
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText(expect)) << tmux.Capture();
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(PopviewEndToEnd, PopsUpCentredFollowsLinksAndGivesThePaneBack) {
  TmuxSession tmux(80, 25);
  ASSERT_TRUE(Install(tmux, "demo"));
  Shell(tmux, "printf '\\033[1;31mred\\033[0m \\033[42mgreen\\033[0m\\n'", "green\n$");
  std::string before = tmux.CaptureWithColours();

  tmux.SendKey("F1");
  ASSERT_TRUE(tmux.WaitForText("SCREEN ONE")) << tmux.Capture();
  // A 10 by 40 screen on 25 rows by 80 columns: rows 8 to 17, columns 21 to 60.
  EXPECT_EQ(tmux.Row(8).substr(20, 40), std::string(40, '#'));
  EXPECT_EQ(tmux.Row(9).substr(20, 12), "# SCREEN ONE");
  EXPECT_EQ(tmux.Row(18).find('#'), std::string::npos);

  tmux.SendKeys({"Tab", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("SCREEN TWO")) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitForTextGone("SCREEN ONE"));  // nothing left of the bigger screen

  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("SCREEN TWO"));
  EXPECT_EQ(tmux.CaptureWithColours(), before);

  // The shell gets its keys again, and the next pop-up opens where the last ended.
  Shell(tmux, "echo after", "after\n$");
  tmux.SendKey("F1");
  ASSERT_TRUE(tmux.WaitForText("SCREEN TWO")) << tmux.Capture();
  tmux.SendKey("F1");  // a second press inside the viewer does nothing
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("SCREEN TWO"));
  Shell(tmux, "echo done", "done\n$");
  EXPECT_EQ(tmux.Capture().find("^["), std::string::npos);  // the hot key never reached the shell
}

TEST(PopviewEndToEnd, FullScreenProgramComesBackExactly) {
  TmuxSession tmux(80, 25);
  ASSERT_TRUE(Install(tmux, "demo"));
  Shell(tmux, "seq 1 300 > numbers.txt", "numbers.txt\n$");  // the prompt after it
  tmux.SendText("less numbers.txt");
  tmux.SendKey("Enter");
  // less has drawn its screen once its prompt is on the last row.
  ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.Row(25).find("numbers.txt") != std::string::npos; }))
      << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitUntil([&](const std::string& s) { return s.find("\n48\n") != std::string::npos && tmux.Row(25) == ":"; }))
      << tmux.Capture();
  std::string before = tmux.CaptureWithColours();
  auto cursor = tmux.Cursor();

  tmux.SendKey("F1");
  ASSERT_TRUE(tmux.WaitForText("SCREEN ONE"));
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("SCREEN ONE"));
  EXPECT_EQ(tmux.CaptureWithColours(), before);
  EXPECT_EQ(tmux.Cursor(), cursor);

  tmux.SendKey("q");  // less had its keys all along, and still has them
  ASSERT_TRUE(tmux.WaitForText("less numbers.txt\n$")) << tmux.Capture();
}

TEST(PopviewEndToEnd, OutputDuringThePopUpIsShownAfterIt) {
  TmuxSession tmux(80, 25);
  ASSERT_TRUE(Install(tmux, "demo"));
  std::string fifo = testing::TempDir() + "popview-late-" + std::to_string(getpid());
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Shell(tmux, "cat " + ShellQuote(fifo), "cat " + ShellQuote(fifo) + "\n");
  tmux.SendKey("F1");
  ASSERT_TRUE(tmux.WaitForText("SCREEN ONE"));
  // The shell writes while the viewer is up.
  std::ofstream(fifo) << "late-line\n";
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("SCREEN ONE"));
  EXPECT_TRUE(tmux.WaitForText("late-line\n$")) << tmux.Capture();
  std::remove(fifo.c_str());
}

TEST(PopviewEndToEnd, StartScreenAndHotKeyFromTheCommandLine) {
  TmuxSession tmux(80, 25);
  ASSERT_TRUE(Install(tmux, "/K=35A/S=4 demo"));
  tmux.SendKey("M-h");
  ASSERT_TRUE(tmux.WaitForText("SCREEN FOUR")) << tmux.Capture();
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("SCREEN FOUR"));
  // F1 is an ordinary key now: it goes to the shell.
  Shell(tmux, "od -c | head -1", "od -c | head -1\n");
  tmux.SendKey("F1");
  tmux.SendKeys({"Enter", "C-d"});
  ASSERT_TRUE(tmux.WaitForText("033   O   P")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("SCREEN"), std::string::npos);
}

TEST(PopviewEndToEnd, RemovedFromInside) {
  TmuxSession tmux(80, 25);
  ASSERT_TRUE(Install(tmux, "demo"));
  Shell(tmux, ShellQuote(Popview()) + " other", "POPVIEW already installed.\n$");
  Shell(tmux, ShellQuote(Popview()) + " -u", " POPVIEW is uninstalled\n$");
  Shell(tmux, ShellQuote(Popview()) + " /U", " POPVIEW is not resident -- try again without /U\n$");
  tmux.SendKeys({"F1", "C-u"});  // the shell now gets the key; its line is dropped
  Shell(tmux, "echo still-relaying", "still-relaying\n$");
  EXPECT_EQ(tmux.Capture().find("SCREEN ONE"), std::string::npos);
  // After removal the shell is still POPVIEW's child; its exit ends POPVIEW.
  tmux.SendText("exit 3");
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitStatus(), 3);
}

// Without a per-user directory of its own, POPVIEW makes a fresh private one
// and tells its shell where its socket is.
TEST(PopviewEndToEnd, FoundThroughItsShellsEnvironment) {
  TmuxSession tmux(80, 25);
  ASSERT_TRUE(Install(tmux, "demo", "/nonexistent"));
  Shell(tmux, "echo \"$POPVIEW_SOCKET\"", "/tmp/popview-");
  Shell(tmux, ShellQuote(Popview()) + " other", "POPVIEW already installed.\n$");
  Shell(tmux, ShellQuote(Popview()) + " /U", " POPVIEW is uninstalled\n$");
  Shell(tmux, ShellQuote(Popview()) + " /U", " POPVIEW is not resident -- try again without /U\n$");
}

// True while the process runs (a zombie has ended).
bool Running(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

int ChildOf(int parent) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    size_t paren = line.rfind(')');
    if (paren == std::string::npos) continue;
    std::istringstream rest(line.substr(paren + 2));
    std::string state;
    int ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent) return std::atoi(entry.path().filename().c_str());
  }
  return 0;
}

// A terminal that closes takes its copy's socket with it before its
// pseudo-terminal's number can go to the next terminal.
TEST(PopviewEndToEnd, ANewTerminalIsNeverTakenForAClosedOnesCopy) {
  TmuxSession tmux(80, 25);
  for (int round = 0; round < 5; ++round) {
    ASSERT_TRUE(Install(tmux, "demo")) << "round " << round << "\n" << tmux.Capture();
    tmux.Tmux({"kill-session", "-t", "e2e"});
  }
}

TEST(PopviewEndToEnd, ShellsEndAndSignalsGiveTheirStatus) {
  {
    // Told to end during a pop-up: help goes, the terminal is put back, and
    // the shell gets the hang-up a closing terminal gives.
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(Install(tmux, "demo"));
    std::string before = tmux.CaptureWithColours();
    tmux.SendKey("F1");
    ASSERT_TRUE(tmux.WaitForText("SCREEN ONE"));
    kill(ChildOf(tmux.PanePid()), SIGTERM);
    ASSERT_TRUE(tmux.WaitForExit());
    EXPECT_EQ(tmux.ExitStatus(), 128 + SIGHUP);
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.Capture().find("SCREEN ONE"), std::string::npos);
  }
  {
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(Install(tmux, "demo"));
    tmux.SendText("kill -KILL $$");
    tmux.SendKey("Enter");
    ASSERT_TRUE(tmux.WaitForExit());
    EXPECT_EQ(tmux.ExitStatus(), 128 + SIGKILL);
  }
}

TEST(PopviewEndToEnd, EndsWhenTheTerminalGoesAwayEvenDuringAPopUp) {
  int popview = 0;
  {
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(Install(tmux, "demo"));
    // The pane runs a shell that runs POPVIEW: its child.
    popview = ChildOf(tmux.PanePid());
    ASSERT_TRUE(Running(popview));
    tmux.SendKey("F1");  // the terminal goes while the viewer waits for a key
    ASSERT_TRUE(tmux.WaitForText("SCREEN ONE"));
  }  // the tmux server, and with it the terminal, is gone
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (Running(popview) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(Running(popview));
}

TEST(PopviewEndToEnd, WindowSizeChangesReachTheShell) {
  TmuxSession tmux(80, 25);
  ASSERT_TRUE(Install(tmux, "demo"));
  Shell(tmux, "stty size", "25 80\n$");
  tmux.Resize(100, 30);
  Shell(tmux, "clear; stty size", "30 100\n$");
  tmux.SendKey("F1");  // centred on the new size: 10 rows from row 11
  ASSERT_TRUE(tmux.WaitForText("SCREEN ONE"));
  EXPECT_EQ(tmux.Row(11).substr(30, 40), std::string(40, '#'));
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("SCREEN ONE"));
}

TEST(PopviewEndToEnd, NarrowTerminalGetsTheBuzzAndNoPopUp) {
  TmuxSession tmux(60, 25);
  ASSERT_TRUE(Install(tmux, "demo"));
  std::string log = testing::TempDir() + "popview-narrow-" + std::to_string(getpid()) + ".out";
  std::remove(log.c_str());
  tmux.Tmux({"pipe-pane", "-o", "-t", "e2e", "cat >> " + ShellQuote(log)});
  std::string before = tmux.CaptureWithColours();
  tmux.SendKey("F1");
  ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return FileText(log).find('\a') != std::string::npos; }));
  EXPECT_EQ(tmux.CaptureWithColours(), before);
  Shell(tmux, "echo typed", "typed\n$");
  EXPECT_EQ(tmux.Capture().find("SCREEN"), std::string::npos);
}

TEST(PopviewEndToEnd, RefusalsPrintTheirMessage) {
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"missing", "Help file not found:missing.hlp - not installed"},
      {"bad", "Help file invalid - not installed"},
      {"/S=3", "Help filename must be on command line - not installed"},
      {"/U", " POPVIEW is not resident -- try again without /U"},
      {"demo < /dev/null", "Standard input is not a terminal - not installed"},
  };
  TmuxSession tmux(80, 25);
  ASSERT_TRUE(tmux.Start("cd " + ShellQuote(DemoFile()) + " && exec env 'PS1=$ ' sh", kShellEnv));
  ASSERT_TRUE(tmux.WaitForText("$"));
  for (const Case& c : cases) {
    Shell(tmux, "clear; " + ShellQuote(Popview()) + " " + c.args + "; echo status $?",
          " POPVIEW.EXE Version 1.01\nResident Help Engine\n" + c.message + "\nstatus 1\n$");
  }
}

// F1 brings up the first screen, Esc takes it down.
void PopUpAndLeave(TmuxSession& tmux) {
  tmux.SendKey("F1");
  ASSERT_TRUE(tmux.WaitForText("SCREEN ONE")) << tmux.Capture();
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("SCREEN ONE"));
}

TEST(PopviewEndToEnd, HotKeyServedAtOnceWhateverTheShellWrites) {
  TmuxSession tmux(80, 25);
  ASSERT_TRUE(Install(tmux, "demo"));
  // A title string ended by the next Esc, as terminals end it.
  Shell(tmux, "printf '\\033]0;title\\033[1mBOLD\\033[0m\\n'", "BOLD\n$");
  PopUpAndLeave(tmux);
  // A flood: the pop-up comes in the middle of it, and the flood goes on after.
  Shell(tmux, "yes flooding", "flooding\nflooding\n");
  PopUpAndLeave(tmux);
  tmux.SendKey("C-c");
  Shell(tmux, "clear; echo flood over", "flood over\n$");
  // A string that never ends holds the hot key off for a second at most.
  Shell(tmux, "printf '\\033]0;never ended'", "");
  PopUpAndLeave(tmux);
}

TEST(PopviewEndToEnd, KeysAfterTheHotKeyGoToHelpAndAPasteKeepsItsBytes) {
  TmuxSession tmux(80, 25);
  ASSERT_TRUE(Install(tmux, "demo"));
  std::string before = tmux.CaptureWithColours();
  tmux.SendKeys({"F1", "Tab", "Enter"});  // in one burst
  ASSERT_TRUE(tmux.WaitForText("SCREEN TWO")) << tmux.Capture();
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("SCREEN TWO"));
  // Opened and closed at once (perhaps before it was drawn): seen in what
  // the pane was sent.
  std::string log = testing::TempDir() + "popview-burst-" + std::to_string(getpid()) + ".out";
  std::remove(log.c_str());
  tmux.Tmux({"pipe-pane", "-o", "-t", "e2e", "cat >> " + ShellQuote(log)});
  tmux.SendKeys({"F1", "Escape"});
  ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) {
    std::string sent = FileText(log);
    return sent.find("\x1b[?1049h") != std::string::npos && sent.find("\x1b[?1049l") != std::string::npos;
  }));
  tmux.Tmux({"pipe-pane", "-t", "e2e"});
  std::remove(log.c_str());
  EXPECT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.CaptureWithColours() == before; }));
  Shell(tmux, "echo typed", "typed\n$");
  EXPECT_EQ(tmux.Capture().find("^["), std::string::npos);  // the shell saw none of it
  // The hot key's bytes inside a bracketed paste are pasted.
  Shell(tmux, "printf '\\033[?2004h'; od -c | head -2", "head -2\n");
  tmux.Tmux({"set-buffer", "-b", "p", "a\x1bOPb"});
  tmux.Tmux({"paste-buffer", "-p", "-b", "p", "-t", "e2e"});
  tmux.SendKeys({"Enter", "C-d"});
  ASSERT_TRUE(tmux.WaitForText("033   [   2   0   0   ~   a 033   O   P   b 033   [   2   0   1\n")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("SCREEN"), std::string::npos);
}

// The pane's modes as tmux keeps them.
std::string PaneModes(TmuxSession& tmux) {
  return tmux.Format(
      "alt=#{alternate_on} cursor=#{cursor_flag} insert=#{insert_flag} keys=#{keypad_cursor_flag} "
      "keypad=#{keypad_flag} mouse=#{mouse_all_flag}#{mouse_any_flag}#{mouse_button_flag}"
      "#{mouse_standard_flag}#{mouse_sgr_flag}#{mouse_utf8_flag} origin=#{origin_flag} wrap=#{wrap_flag}");
}

// What a pane shows: every cell with its looks, the cursor, the modes, and
// the history above the screen.
struct PaneState {
  std::string cells;
  std::pair<int, int> cursor;
  std::string modes;
  std::string history;
};

PaneState Look(TmuxSession& tmux) {
  return {tmux.CaptureWithColours(), tmux.Cursor(), PaneModes(tmux),
          tmux.Tmux({"capture-pane", "-p", "-e", "-S", "-", "-E", "-1", "-t", "e2e"}).output};
}

void ExpectSamePane(const PaneState& got, const PaneState& want, const std::string& what) {
  EXPECT_EQ(got.cells, want.cells) << what;
  EXPECT_EQ(got.cursor, want.cursor) << what;
  EXPECT_EQ(got.modes, want.modes) << what;
  EXPECT_EQ(got.history, want.history) << what;
}

// A program that runs while help is up: it waits for the test to let it go,
// writes, says so in a file, and waits for Enter. Run with and without
// POPVIEW, with a pop-up over the writing, both panes must end up the same.
struct HeldScenario {
  std::string name;
  std::string during;  // written while help is up
  std::string shown;   // on the pane once that is shown (not as typed), if anything
  std::string after;   // run after Enter
};

PaneState RunHeldScenario(const HeldScenario& c, bool withPopview, PaneState& shown) {
  TmuxSession tmux(80, 24);
  // Both runs type the same command: the names differ only in the directory.
  std::string dir = testing::TempDir() + "popview-held-" + std::to_string(getpid()) + (withPopview ? "-in" : "-out");
  mkdir(dir.c_str(), 0700);
  std::string go = dir + "/go", done = dir + "/done";
  std::remove(go.c_str());
  std::remove(done.c_str());
  EXPECT_EQ(mkfifo(go.c_str(), 0600), 0);
  if (withPopview) {
    EXPECT_TRUE(Install(tmux, "demo"));
  } else {
    EXPECT_TRUE(tmux.Start("cd " + ShellQuote(DemoFile()) + " && exec env 'PS1=$ ' sh", kShellEnv));
    EXPECT_TRUE(tmux.WaitForText("$"));
  }
  tmux.SendText("cd " + ShellQuote(dir) + " && clear");
  tmux.SendKey("Enter");
  // Only the prompt on a cleared screen.
  EXPECT_TRUE(tmux.WaitUntil([](const std::string& s) {
    return s.rfind("$\n", 0) == 0 && s.find_first_not_of('\n', 2) == std::string::npos;
  })) << tmux.Capture();
  tmux.SendText("cat go; " + c.during + "; touch done; read x; " + c.after);
  tmux.SendKey("Enter");
  if (withPopview) {
    tmux.SendKey("F1");
    EXPECT_TRUE(tmux.WaitForText("SCREEN ONE")) << c.name;
  }
  std::ofstream(go) << "";  // opens once cat has
  EXPECT_TRUE(tmux.WaitUntil([&](const std::string&) { return std::ifstream(done).good(); })) << c.name;
  if (withPopview) {
    EXPECT_NE(tmux.Capture().find("SCREEN ONE"), std::string::npos) << c.name << ": help stays up";
    if (!c.shown.empty()) {
      EXPECT_EQ(tmux.Capture().find(c.shown), std::string::npos) << c.name << ": the output waits";
    }
    tmux.SendKey("Escape");
    EXPECT_TRUE(tmux.WaitForTextGone("SCREEN ONE")) << c.name;
  }
  EXPECT_TRUE(tmux.WaitForText(c.shown)) << c.name << "\n" << tmux.Capture();
  shown = Look(tmux);
  tmux.SendKey("Enter");
  // The prompt is back before anything more is typed.
  EXPECT_TRUE(tmux.WaitUntil([](const std::string& s) {
    size_t end = s.find_last_not_of('\n');
    return end != std::string::npos && s[end] == '$' && (end == 0 || s[end - 1] == '\n');
  })) << c.name;
  Shell(tmux, "echo end-of-run", "end-of-run\n$");
  std::remove(go.c_str());
  std::remove(done.c_str());
  return Look(tmux);
}

TEST(PopviewEndToEnd, TheProgramWaitsWhileHelpIsUp) {
  const HeldScenario cases[] = {
      {"alternate screen entered and left", "printf '\\033[?1049h\\033[H\\033[2Jfull\\040screen\\033[5;7H'",
       "full screen", "printf '\\033[?1049l'"},
      {"modes set", "printf '\\033[?1h\\033=\\033[?1002h\\033[?1006h\\033[4hmodes\\040set'", "modes set",
       "printf '\\033[?1l\\033>\\033[?1002l\\033[?1006l\\033[4l'"},
      {"scrolled into the history", "seq 1 200", "\n200\n", ""},
      // The terminal answers the query once it gets it, after help.
      {"query answered", "stty -echo; printf '\\033[5n'", "",
       "printf '%s' \"$x\" | od -c | head -1; stty echo"},
  };
  for (const HeldScenario& c : cases) {
    PaneState controlShown, insideShown;
    PaneState control = RunHeldScenario(c, false, controlShown);
    PaneState inside = RunHeldScenario(c, true, insideShown);
    ExpectSamePane(insideShown, controlShown, c.name + ": as the output is shown");
    ExpectSamePane(inside, control, c.name + ": after the program");
  }
}

// Rows first to last (1-based) of the pane with their colours, each taken
// by itself (a capture carries colours on from row to row).
std::string Rows(TmuxSession& tmux, int first, int last) {
  std::string out;
  for (int row = first; row <= last; ++row)
    out += tmux.Tmux({"capture-pane", "-p", "-e", "-S", std::to_string(row - 1), "-E", std::to_string(row - 1),
                      "-t", "e2e"}).output;
  return out;
}

// Rows first to last of text kept from Rows.
std::string Rows(const std::string& text, int first, int last) {
  std::istringstream in(text);
  std::string line, out;
  for (int row = 1; std::getline(in, line); ++row)
    if (row >= first && row <= last) out += line + "\n";
  return out;
}

// Looks no PC cell has, a character wider in the terminal than in the
// emulator, and a cursor waiting to wrap at the last column.
const char kLooksScript[] =
    "stty -echo\n"
    "printf '\\033[2mdim\\033[0m \\033[8mhidden\\033[0m \\033[53mover\\033[0m \\033[4;58;5;196mundercol"
    "\\033[0m \\360\\237\\245\\272 after\\n'\n"
    "for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do\n"
    "  printf '\\033[38;5;208morange\\033[0m \\033[38;2;10;200;30mtrue\\033[0m \\033[1mbold\\033[0m "
    "\\033[3mitalic\\033[0m \\033[4munder\\033[0m \\033[7mrev\\033[0m \\345\\256\\275\\345\\255\\227 "
    "\\033[44;33mblue\\033[0m plain %s\\n' $i\n"
    "done\n"
    "printf '%080d' 0\n"
    "read x\n"
    "printf X\n"
    "stty echo\n"
    "echo\n";

TEST(PopviewEndToEnd, NormalScreenIsGivenBackByTheTerminalItself) {
  std::string script = DemoFile() + "/looks.sh";
  std::ofstream(script) << kLooksScript;
  const std::string waiting = std::string(80, '0');
  PaneState control[2], inside[2];
  std::string controlRows;
  for (bool withPopview : {false, true}) {
    TmuxSession tmux(80, 24);
    if (withPopview) {
      ASSERT_TRUE(Install(tmux, "demo"));
    } else {
      ASSERT_TRUE(tmux.Start("cd " + ShellQuote(DemoFile()) + " && exec env 'PS1=$ ' sh", kShellEnv));
    }
    Shell(tmux, "clear; sh looks.sh", waiting);
    PaneState* state = withPopview ? inside : control;
    state[0] = Look(tmux);
    if (!withPopview) controlRows = Rows(tmux, 1, 24);
    if (withPopview) {
      tmux.SendKey("F1");
      ASSERT_TRUE(tmux.WaitForText("SCREEN ONE"));
      // The program's cells around the help screen keep their looks, as far
      // as the emulator holds them (not the first row's dim, concealed,
      // overlined, underline colour and newest emoji).
      std::string shown = Rows(tmux, 2, 7) + Rows(tmux, 18, 24);
      EXPECT_EQ(shown, Rows(controlRows, 2, 7) + Rows(controlRows, 18, 24));
      // And so do those a smaller screen gives back.
      tmux.SendKeys({"Tab", "Enter"});
      ASSERT_TRUE(tmux.WaitForText("SCREEN TWO"));
      ASSERT_TRUE(tmux.WaitForTextGone("SCREEN ONE"));
      shown = Rows(tmux, 2, 9) + Rows(tmux, 16, 24);
      EXPECT_EQ(shown, Rows(controlRows, 2, 9) + Rows(controlRows, 16, 24));
      tmux.SendKey("Escape");
      ASSERT_TRUE(tmux.WaitForTextGone("SCREEN TWO"));
      state[0] = Look(tmux);
    }
    tmux.SendKey("Enter");
    ASSERT_TRUE(tmux.WaitForText("X\n$"));
    state[1] = Look(tmux);
  }
  ExpectSamePane(inside[0], control[0], "after the pop-up");
  ExpectSamePane(inside[1], control[1], "after the wrap");
}

TEST(PopviewEndToEnd, ResizedScreenComesBackAsTheTerminalReflowedIt) {
  TmuxSession tmux(80, 25);
  ASSERT_TRUE(Install(tmux, "demo"));
  Shell(tmux, "clear; seq -s ' ' 1 100", "99 100\n$");
  // The shell's terminal gets its size from POPVIEW: once it has, so has
  // POPVIEW.
  int shell = ChildOf(ChildOf(tmux.PanePid()));
  ASSERT_NE(shell, 0);
  std::string shellTty = std::filesystem::read_symlink("/proc/" + std::to_string(shell) + "/fd/0").string();
  auto sized = [&](const std::string& size) {
    return tmux.WaitUntil([&](const std::string&) { return e2e::RunProgram({"stty", "-F", shellTty, "size"}).output == size; });
  };
  tmux.Resize(60, 25);
  ASSERT_TRUE(sized("25 60\n"));
  tmux.Resize(100, 30);
  ASSERT_TRUE(sized("30 100\n"));
  PaneState before = Look(tmux);
  PopUpAndLeave(tmux);
  ExpectSamePane(Look(tmux), before, "after a resize");
}

TEST(PopviewEndToEnd, FullScreenProgramKeepsEveryModeItSet) {
  TmuxSession tmux(80, 25);
  ASSERT_TRUE(Install(tmux, "demo"));
  Shell(tmux,
        "printf '\\033[?1049h\\033[?1h\\033=\\033[?1002h\\033[?1006h\\033[4h\\033[?7l\\033[3 q\\033[Halt\\040"
        "screen\\033[31m\\033[5;9H'; read x",
        "alt screen");
  PaneState before = Look(tmux);
  EXPECT_EQ(before.modes, "alt=1 cursor=1 insert=1 keys=1 keypad=1 mouse=011010 origin=0 wrap=0");
  PopUpAndLeave(tmux);
  ExpectSamePane(Look(tmux), before, "after the pop-up");
  tmux.SendText("typed");  // in the pen the program left: red
  ASSERT_TRUE(tmux.WaitForText("typed"));
  EXPECT_NE(tmux.CaptureWithColours().find("\x1b[31mtyped"), std::string::npos) << tmux.CaptureWithColours();
}

// The pop-up speaks to the terminal TERM names: bright colours as bold
// where it has 8, the mouse in the encoding its entry gives, and the
// alternate screen only where it has one.
TEST(PopviewEndToEnd, PopUpHonoursTheTerminalsEntry) {
  struct Case {
    std::string terminal;
    std::string brightWhiteOnBlue;  // row 9's help cells as the pane holds them
    std::string mouse;
    std::string screen;  // the pop-up on the alternate screen where there is one
  };
  const Case cases[] = {
      {"tmux-256color", "\x1b[97m\x1b[44m# SCREEN ONE", "mouse=110000", "alt=1"},
      {"xterm", "\x1b[1m\x1b[37m\x1b[44m# SCREEN ONE", "mouse=110010", "alt=1"},
      {"linux", "\x1b[1m\x1b[37m\x1b[44m# SCREEN ONE", "mouse=110000", "alt=0"},
  };
  for (const Case& c : cases) {
    TmuxSession tmux(80, 25);
    ASSERT_TRUE(Install(tmux, "demo", "/tmp", c.terminal));
    Shell(tmux, "printf '\\033[32mgreen\\033[0m\\n'", "green\n$");
    PaneState before = Look(tmux);
    tmux.SendKey("F1");
    ASSERT_TRUE(tmux.WaitForText("SCREEN ONE"));
    std::string row = Rows(tmux, 9, 9);
    EXPECT_NE(row.find(c.brightWhiteOnBlue), std::string::npos) << c.terminal << ": " << testing::PrintToString(row);
    std::string modes = PaneModes(tmux);
    EXPECT_NE(modes.find(c.mouse), std::string::npos) << c.terminal << ": " << modes;
    EXPECT_EQ(modes.substr(0, 5), c.screen) << c.terminal;
    tmux.SendKey("Escape");
    ASSERT_TRUE(tmux.WaitForTextGone("SCREEN ONE"));
    ExpectSamePane(Look(tmux), before, c.terminal + ": after the pop-up");
  }
}

// vttest, run directly and inside POPVIEW in panes of the same size, draws
// the same screens.
std::vector<std::string> VttestScreens(TmuxSession& tmux, bool insidePopview) {
  std::vector<std::string> screens;
  if (insidePopview) {
    if (!Install(tmux, "demo")) return screens;
    tmux.SendText("exec vttest");
    tmux.SendKey("Enter");
  } else if (!tmux.Start("vttest", kShellEnv)) {
    return screens;
  }
  const std::string menu = "Enter choice number";
  // vttest can show its prompt before it has finished drawing the screen, so
  // a screen counts once it has stopped changing (bounded).
  auto settled = [&](std::string now) {
    for (int same = 0, polls = 0; same < 3 && polls < 200; ++polls) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::string again = tmux.CaptureWithColours();
      same = again == now ? same + 1 : 0;
      now = again;
    }
    return now;
  };
  if (!tmux.WaitForText(menu)) return screens;
  screens.push_back(settled(tmux.CaptureWithColours()));
  // Screens that each differ from the one before, each answered with
  // Enter: the cursor movements (whose fourth repeats the third, so it is
  // passed over), the menu again, then ten of the screen features.
  auto next = [&](int count) {
    for (int i = 0; i < count; ++i) {
      std::string last = screens.back(), now;
      bool drawn = tmux.WaitUntil([&](const std::string& s) {
        if (s.find("Push <RETURN>") == std::string::npos && s.find(menu) == std::string::npos)
          return false;
        now = tmux.CaptureWithColours();
        return now != last;
      });
      if (!drawn) return false;
      now = settled(now);
      screens.push_back(now);
      if (now.find(menu) == std::string::npos) tmux.SendKey("Enter");
    }
    return true;
  };
  tmux.SendKeys({"1", "Enter"});
  if (!next(3)) return screens;
  tmux.SendKey("Enter");
  if (!next(3)) return screens;
  tmux.SendKeys({"2", "Enter"});
  next(10);
  return screens;
}

TEST(PopviewEndToEnd, VttestDrawsTheSameScreensInside) {
  TmuxSession direct(80, 24), inside(80, 24);
  std::vector<std::string> a = VttestScreens(direct, false);
  std::vector<std::string> b = VttestScreens(inside, true);
  ASSERT_EQ(a.size(), 17u);
  ASSERT_EQ(b.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "screen " << i;
}

}  // namespace
