// What POPVIEW costs as the host of the shell, measured in tmux panes:
//  - a flood of output (cat of a large file) shown directly, inside POPVIEW
//    and inside a nested tmux, timed until its last line is on the pane;
//  - the time from the hot key to the finished pop-up frame, on a
//    pseudo-terminal of our own;
//  - POPVIEW's resident memory next to a tmux server's.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"
#include "tests/help_fixtures.h"

namespace {

using Clock = std::chrono::steady_clock;
using e2e::ShellQuote;

std::string Popview() { return e2e::BinaryPath("resident/popview"); }

std::string HelpFile(const std::string& dir) {
  std::vector<FixtureScreen> screens;
  screens.push_back(TextScreen(10, 40, {"BENCH SCREEN", "", "", "", "", "", "", "", "",
                                        std::string(39, '-') + "@"}));
  std::vector<uint8_t> bytes = BuildHelpFile(screens);
  std::string path = dir + "/bench.hlp";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

long RssKb(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Seconds from typing the command until the marker it prints last is on the
// pane. The command line itself never shows the marker whole.
double FloodSeconds(e2e::TmuxSession& tmux, const std::string& bigFile, bool nested) {
  std::string cat = "cat " + ShellQuote(bigFile) + "; echo @@fl''ood-end@@";
  if (nested) {
    cat = "tmux -L popview-bench-inner -f /dev/null new-session -x 80 -y 25 " +
          ShellQuote("exec sh -c " + ShellQuote(cat + "; sleep 5")) + "; clear";
  }
  tmux.SendText("clear");
  tmux.SendKey("Enter");
  tmux.WaitForTextGone("flood-end", 60000);
  auto start = Clock::now();
  tmux.SendText(cat);
  tmux.SendKey("Enter");
  bool seen = tmux.WaitUntil(
      [](const std::string& s) { return s.find("@@flood-end@@") != std::string::npos; }, 120000);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (nested) {
    e2e::RunProgram({"tmux", "-L", "popview-bench-inner", "kill-server"});
    tmux.WaitForTextGone("flood-end", 60000);  // the outer shell clears
  }
  return seen ? seconds : -1;
}

// The hot key on a pseudo-terminal of our own: milliseconds until the
// pop-up's last cell has arrived.
// When the hot key is pressed: at a quiet prompt, in the middle of a flood
// (once a megabyte of it has arrived), or as soon as a flood's last line has.
enum class HotKeyMoment { kQuiet, kDuringFlood, kAfterFlood };

std::vector<double> HotKeyMs(const std::string& helpFile, int rounds, HotKeyMoment moment,
                             const std::string& bigFile) {
  std::vector<double> times;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    setenv("SHELL", "/bin/sh", 1);
    setenv("PS1", "$ ", 1);
    execl(Popview().c_str(), "popview", helpFile.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  auto readUntil = [&](const std::string& what, size_t from) {
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (seen.find(what, from) == std::string::npos && Clock::now() < deadline) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[65536];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) return false;
      seen.append(buf, static_cast<size_t>(n));
    }
    return seen.find(what, from) != std::string::npos;
  };
  auto readUntilSize = [&](size_t size) {
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (seen.size() < size && Clock::now() < deadline) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[65536];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) return false;
      seen.append(buf, static_cast<size_t>(n));
    }
    return seen.size() >= size;
  };
  auto type = [&](const std::string& s) { (void)!write(master, s.data(), s.size()); };
  if (!readUntil("Installed", 0) || !readUntil("$ ", 0)) std::fprintf(stderr, "not installed: %s\n", seen.c_str());
  else {
    for (int i = 0; i < rounds; ++i) {
      // From a quiet shell: the pop-up waits for a pause in the output.
      for (pollfd p{master, POLLIN, 0}; poll(&p, 1, 100) > 0;) {
        char buf[4096];
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<size_t>(n));
      }
      if (moment != HotKeyMoment::kQuiet) {
        seen.clear();
        type("cat " + ShellQuote(bigFile) + "; echo @@fl''ood-end@@\r");
        bool flooded = moment == HotKeyMoment::kDuringFlood
                           ? readUntilSize(1u << 20)
                           : readUntil("@@flood-end@@", 0);
        if (!flooded) break;
      }
      size_t from = seen.size();
      auto start = Clock::now();
      type("\x1bOP");
      if (!readUntil("-@", from)) {
        std::fprintf(stderr, "no frame: %s\n", seen.substr(from, 200).c_str());
        break;
      }
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (getenv("POPVIEW_BENCH_TRACE")) std::fprintf(stderr, "%.2f ms: %s\n", times.back(), seen.substr(from, 40).c_str());
      from = seen.size();
      type("\x1b");
      // The shell's screen is back when the cursor is shown again.
      if (!readUntil("\x1b[?25h", from)) break;
      if (moment == HotKeyMoment::kDuringFlood && !readUntil("@@flood-end@@", from)) break;
      type("echo @@ro''und@@\r");
      if (!readUntil("@@round@@", from)) break;
    }
  }
  type("exit\r");
  readUntil("@@never@@", seen.size());  // until the shell has gone
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  // The flood's size in MB (45 by default, the size the goal was set on).
  long megabytes = argc > 1 ? std::atol(argv[1]) : 45;
  std::string dir = "/tmp/popview-bench-" + std::to_string(getpid());
  std::system(("mkdir -p " + ShellQuote(dir)).c_str());
  std::string help = HelpFile(dir);
  std::string big = dir + "/big.txt";
  std::system(("yes 'numbered lines of a flood of output, the quick brown fox' | head -c " +
               std::to_string(megabytes * 1000000) + " > " + ShellQuote(big)).c_str());
  const std::vector<std::string> env = {"SHELL=/bin/sh", "PS1=$ ", "ENV=", "HOME=/tmp"};

  double direct = -1, inside = -1, nested = -1;
  long popviewRss = -1, tmuxRss = -1;
  {
    e2e::TmuxSession tmux(80, 25);
    if (tmux.Start("exec env 'PS1=$ ' sh", env) && tmux.WaitForText("$")) {
      direct = FloodSeconds(tmux, big, false);
      std::fprintf(stderr, "direct %.2f s\n", direct);
      nested = FloodSeconds(tmux, big, true);
      std::fprintf(stderr, "nested %.2f s\n", nested);
    }
  }
  {
    e2e::TmuxSession tmux(80, 25);
    std::string cmd = "exec env SHELL=/bin/sh 'PS1=$ ' " + ShellQuote(Popview()) + " " + ShellQuote(help);
    if (tmux.Start(cmd, env) && tmux.WaitForText("Installed")) {
      inside = FloodSeconds(tmux, big, false);
      std::fprintf(stderr, "inside %.2f s\n", inside);
      tmux.SendKey("F1");
      tmux.WaitForText("BENCH SCREEN");
      tmux.SendKey("Escape");
      tmux.WaitForTextGone("BENCH SCREEN");
      popviewRss = RssKb(tmux.PanePid());
      std::string server = e2e::RunProgram({"tmux", "-L", tmux.SocketName(), "display-message", "-p", "#{pid}"}).output;
      tmuxRss = RssKb(std::atoi(server.c_str()));
    }
  }
  std::vector<double> hot = HotKeyMs(help, 30, HotKeyMoment::kQuiet, big);
  std::vector<double> during = HotKeyMs(help, 5, HotKeyMoment::kDuringFlood, big);
  std::vector<double> after = HotKeyMs(help, 5, HotKeyMoment::kAfterFlood, big);

  std::printf("flood of %ld MB (cat, until its last line is on an 80x25 tmux pane)\n", megabytes);
  std::printf("  direct          %6.2f s\n", direct);
  std::printf("  inside POPVIEW  %6.2f s  (%.2f x direct speed)\n", inside, direct > 0 && inside > 0 ? direct / inside : 0.0);
  std::printf("  nested tmux     %6.2f s\n", nested);
  auto report = [](const char* when, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    if (!times.empty())
      std::printf("hot key to finished pop-up frame %s: median %.2f ms, worst %.2f ms (%zu presses)\n", when,
                  times[times.size() / 2], times.back(), times.size());
  };
  report("at a quiet prompt", hot);
  // The emulator is never further behind the terminal than its queue's
  // bound: the pop-up waits only for that much, at the emulator's speed.
  report("during the flood", during);
  report("right after the flood", after);
  std::printf("resident memory: POPVIEW %ld kB, tmux server %ld kB\n", popviewRss, tmuxRss);
  std::system(("rm -rf " + ShellQuote(dir)).c_str());
  return 0;
}
