// What POPVIEW costs as the host of the shell. On one tmux server, runs of a
// flood of output (cat of a large file, timed until its last line is on the
// pane) shown directly, inside POPVIEW, inside a plain relay and inside a
// nested tmux take turns, several times over, at two sizes: the ratios to direct are given as
// minimum and median, since other work on the machine slows single runs.
// Beside them: POPVIEW's and the nested tmux server's CPU time per MB,
// POPVIEW's own memory (the POPVIEW process, not its shell) before, during
// and after a flood, the emulator's speed on its own, and the time from the
// hot key to the finished pop-up frame, on a pseudo-terminal of our own.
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
#include <functional>
#include <string>
#include <vector>

#include "resident/screen_emulator.h"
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

// Resident and proportional memory (kB) from smaps_rollup.
struct Memory {
  long rss = -1, pss = -1;
};

Memory MemoryOf(int pid) {
  Memory m;
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Rss:", 0) == 0) m.rss = std::atol(line.c_str() + 4);
    if (line.rfind("Pss:", 0) == 0) m.pss = std::atol(line.c_str() + 4);
  }
  return m;
}

// CPU seconds a process has used, user and system.
double CpuSeconds(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::vector<std::string> fields;
  std::string field;
  for (size_t i = close + 2; i <= all.size(); ++i) {
    if (i == all.size() || all[i] == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += all[i];
    }
  }
  if (fields.size() < 13) return -1;
  // After the name: state is field 3, utime 14 and stime 15.
  return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process of that name among the descendants of a process, or -1.
int ProcessUnder(int pid, const std::string& wanted) {
  std::vector<int> todo = {pid};
  while (!todo.empty()) {
    int p = todo.back();
    todo.pop_back();
    std::ifstream comm("/proc/" + std::to_string(p) + "/comm");
    std::string name;
    std::getline(comm, name);
    if (name == wanted) return p;
    std::ifstream children("/proc/" + std::to_string(p) + "/task/" + std::to_string(p) + "/children");
    for (int child; children >> child;) todo.push_back(child);
  }
  return -1;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Seconds from typing the command until the marker it prints last is on the
// pane. The command line itself never shows the marker whole. A nested tmux
// gets a socket of its own, no status line (so its pane is the outer one's
// size) and no escape delay; its server's CPU time is read before it goes.
// While the flood runs, sample() is called now and then.
enum class Host { kDirect, kRelay, kNested };

double FloodSeconds(e2e::TmuxSession& tmux, const std::string& bigFile, Host host, double* serverCpu,
                    const std::function<void()>& sample = nullptr) {
  bool nested = host == Host::kNested;
  static int runs = 0;
  std::string inner = "popview-bench-" + std::to_string(getpid()) + "-" + std::to_string(runs++);
  std::string cat = "cat " + ShellQuote(bigFile) + "; echo @@fl''ood-end@@";
  if (nested) {
    cat = "tmux -L " + inner + " -f /dev/null new-session -x 80 -y 25 " +
          ShellQuote("exec sh -c " + ShellQuote(cat + "; sleep 30")) +
          " \\; set-option -g status off \\; set-option -s escape-time 0; clear";
  } else if (host == Host::kRelay) {
    // The plainest relay there is: a pseudo-terminal of its own, every byte
    // copied on and nothing else done with it.
    cat = "script -q -c " + ShellQuote(cat) + " /dev/null";
  }
  tmux.SendText("clear");
  tmux.SendKey("Enter");
  if (!tmux.WaitForTextGone("flood-end", 60000)) return -1;  // no run can be timed from this screen
  auto start = Clock::now();
  tmux.SendText(cat);
  tmux.SendKey("Enter");
  auto sampled = start;
  bool seen = tmux.WaitUntil(
      [&](const std::string& screen) {
        // Now and then only: reading another process's memory map holds it up.
        if (sample && Clock::now() - sampled >= std::chrono::milliseconds(250)) {
          sample();
          sampled = Clock::now();
        }
        return screen.find("@@flood-end@@") != std::string::npos;
      },
      300000);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Keys typed before the relay has gone would be its own, and lost.
  if (host == Host::kRelay)
    tmux.WaitUntil([&](const std::string&) { return ProcessUnder(tmux.PanePid(), "script") < 0; }, 20000);
  if (nested) {
    std::string pid = e2e::RunProgram({"tmux", "-L", inner, "display-message", "-p", "#{pid}"}).output;
    if (serverCpu) *serverCpu = CpuSeconds(std::atoi(pid.c_str()));
    e2e::RunProgram({"tmux", "-L", inner, "kill-server"});
    unlink(e2e::TmuxSocketFile(inner).c_str());
    tmux.WaitForTextGone("flood-end", 60000);  // the outer shell clears
  }
  return seen ? seconds : -1;
}

// The emulator on its own: MB/s for the flood handed over in the pieces the
// relay reads.
double EmulatorMbPerSecond(const std::string& bigFile) {
  std::ifstream in(bigFile, std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // As the terminal driver passes it on: each line feed after a carriage return.
  std::string bytes;
  bytes.reserve(file.size() + file.size() / 32);
  for (char c : file) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  ScreenEmulator emu;
  EmulatorOpen(emu, 25, 80);
  auto start = Clock::now();
  for (size_t at = 0; at < bytes.size(); at += 65536)
    EmulatorFeed(emu, bytes.data() + at, std::min<size_t>(65536, bytes.size() - at));
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EmulatorClose(emu);
  return static_cast<double>(bytes.size()) / 1e6 / seconds;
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
  // Reads what POPVIEW sends until the condition holds, 20 s at most.
  auto readWhileNot = [&](const std::function<bool()>& done) {
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!done() && Clock::now() < deadline) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[65536];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) return false;
      seen.append(buf, static_cast<size_t>(n));
    }
    return done();
  };
  auto readUntil = [&](const std::string& what, size_t from) {
    return readWhileNot([&] { return seen.find(what, from) != std::string::npos; });
  };
  auto readUntilSize = [&](size_t size) { return readWhileNot([&] { return seen.size() >= size; }); };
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
      // The frame ends in the screen's last glyph, '@' (the dashes before
      // it may go as one repeated character).
      if (!readUntil("BENCH SCREEN", from) || !readUntil("@", seen.find("BENCH SCREEN", from))) {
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
  // Runs of each kind per flood size.
  int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  std::string dir = "/tmp/popview-bench-" + std::to_string(getpid());
  std::system(("mkdir -p " + ShellQuote(dir)).c_str());
  std::string help = HelpFile(dir);
  const std::vector<std::string> env = {"SHELL=/bin/sh", "PS1=$ ", "ENV=", "HOME=/tmp"};
  std::string bigForHotKey;

  e2e::TmuxSession tmux(80, 25);
  if (!tmux.Start("exec env 'PS1=$ ' sh", env) || !tmux.WaitForText("$")) {
    std::puts("popview_bench: tmux did not start");
    return 1;
  }
  for (long megabytes : {45L, 200L}) {
    std::string big = dir + "/big" + std::to_string(megabytes) + ".txt";
    std::system(("yes 'numbered lines of a flood of output, the quick brown fox' | head -c " +
                 std::to_string(megabytes * 1000000) + " > " + ShellQuote(big)).c_str());
    std::vector<double> direct, inside, relay, nested, insideRatio, relayRatio, nestedRatio, popviewCpu, tmuxCpu;
    Memory idle, during, after;
    // Inside POPVIEW: started by the pane's shell, and left again.
    auto insidePopview = [&]() -> double {
      tmux.SendText("clear; " + ShellQuote(Popview()) + " " + ShellQuote(help));
      tmux.SendKey("Enter");
      if (!tmux.WaitForText("Installed", 20000)) return -1;
      int popview = ProcessUnder(tmux.PanePid(), "popview");
      tmux.WaitForText("$ ", 5000);
      idle = MemoryOf(popview);
      double cpu0 = CpuSeconds(popview);
      Memory most;
      auto sample = [&] {
        Memory m = MemoryOf(popview);
        if (m.rss > most.rss) most = m;
      };
      double p = FloodSeconds(tmux, big, Host::kDirect, nullptr, sample);
      popviewCpu.push_back((CpuSeconds(popview) - cpu0) / static_cast<double>(megabytes));
      during = most;
      usleep(500000);
      after = MemoryOf(popview);
      tmux.SendText("exit");
      tmux.SendKey("Enter");
      tmux.WaitUntil([&](const std::string&) { return access(("/proc/" + std::to_string(popview)).c_str(), F_OK) != 0; }, 20000);
      return p;
    };
    for (int round = 0; round < rounds; ++round) {
      // The machine's speed drifts: every other round goes the other way
      // round, so that no kind always runs first.
      double d = -1, p = -1, r = -1, n = -1, serverCpu = -1;
      std::vector<std::function<void()>> runs = {
          [&] { d = FloodSeconds(tmux, big, Host::kDirect, nullptr); },
          [&] { p = insidePopview(); },
          [&] { r = FloodSeconds(tmux, big, Host::kRelay, nullptr); },
          [&] { n = FloodSeconds(tmux, big, Host::kNested, &serverCpu); },
      };
      if (round % 2 == 1) std::reverse(runs.begin(), runs.end());
      for (const auto& run : runs) run();
      tmuxCpu.push_back(serverCpu / static_cast<double>(megabytes));
      std::fprintf(stderr, "%ld MB round %d: direct %.2f s, POPVIEW %.2f s, plain relay %.2f s, nested tmux %.2f s\n",
                   megabytes, round + 1, d, p, r, n);
      if (d <= 0 || p <= 0 || r <= 0 || n <= 0) continue;
      direct.push_back(d);
      inside.push_back(p);
      relay.push_back(r);
      nested.push_back(n);
      // Each against the direct run beside it.
      insideRatio.push_back(d / p);
      relayRatio.push_back(d / r);
      nestedRatio.push_back(d / n);
    }
    if (direct.empty()) {
      std::printf("flood of %ld MB: no complete runs\n", megabytes);
      continue;
    }
    double directMbps = static_cast<double>(megabytes) / Median(direct);
    std::printf("flood of %ld MB, %zu runs each (cat, until its last line is on an 80x25 tmux pane):\n", megabytes,
                direct.size());
    std::printf("  direct          median %6.2f s (%.1f MB/s)\n", Median(direct), directMbps);
    auto against = [](const char* name, const std::vector<double>& seconds, const std::vector<double>& ratio) {
      std::printf("  %-15s median %6.2f s  speed against direct: min %.2f x, median %.2f x\n", name, Median(seconds),
                  *std::min_element(ratio.begin(), ratio.end()), Median(ratio));
    };
    against("inside POPVIEW", inside, insideRatio);
    against("plain relay", relay, relayRatio);
    against("nested tmux", nested, nestedRatio);
    std::printf("  (plain relay: script, a pseudo-terminal of its own that copies every byte on)\n");
    std::printf("  CPU per MB: POPVIEW %.4f s, nested tmux server %.4f s (medians)\n", Median(popviewCpu), Median(tmuxCpu));
    std::printf("  POPVIEW's memory (RSS / PSS kB): idle %ld / %ld, during the flood at most %ld / %ld, after it %ld / %ld\n",
                idle.rss, idle.pss, during.rss, during.pss, after.rss, after.pss);
    double emulator = EmulatorMbPerSecond(big);
    std::printf("  the emulator on its own: %.1f MB/s, %.1f x the terminal's speed (the direct run)\n", emulator,
                emulator / directMbps);
    if (megabytes == 45) bigForHotKey = big;
    else std::remove(big.c_str());
  }

  std::vector<double> hot = HotKeyMs(help, 10, HotKeyMoment::kQuiet, bigForHotKey);
  std::vector<double> busy = HotKeyMs(help, 3, HotKeyMoment::kDuringFlood, bigForHotKey);
  std::vector<double> later = HotKeyMs(help, 3, HotKeyMoment::kAfterFlood, bigForHotKey);
  auto report = [](const char* when, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    if (!times.empty())
      std::printf("hot key to finished pop-up frame %s: median %.2f ms, worst %.2f ms (%zu presses)\n", when,
                  times[times.size() / 2], times.back(), times.size());
  };
  report("at a quiet prompt", hot);
  report("during continuous output", busy);
  report("right after a flood", later);
  std::system(("rm -rf " + ShellQuote(dir)).c_str());
  return 0;
}
