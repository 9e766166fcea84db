// What the terminal front end costs: the bytes it sends for one typed
// character and for two full-screen changes, next to the least the changed
// cells need (on a terminal with REP and on one without) and to what tmux
// sends its own terminal when one of its panes shows the same changes, and
// the CPU time spent waiting 10 seconds for a key (the front end's
// tick-by-tick wait, and the editor itself). The front end runs against a
// pseudo-terminal opened here; everything it writes is counted.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/console.h"
#include "common/cp437.h"
#include "common/terminal_frontend.h"
#include "common/terminal_state.h"
#include "tests/e2e/tmux_session.h"

namespace {

constexpr char kSentinel[] = "\x1b[0\x07@@bench-end@@";

// The master side of a pseudo-terminal, with a thread counting what arrives.
struct Pty {
  int master = -1;
  int slave = -1;
  std::thread reader;
  std::mutex lock;
  std::condition_variable seen;
  std::string buffer;
  size_t received = 0;  // every byte, markers too
  std::string last;  // what came before the last marker
  int sentinels = 0;
  bool stop = false;
};

bool OpenPty(Pty& pty, int rows, int cols) {
  pty.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) return false;
  pty.slave = open(ptsname(pty.master), O_RDWR | O_NOCTTY);
  if (pty.slave < 0) return false;
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(pty.slave, TIOCSWINSZ, &ws);
  pty.reader = std::thread([&pty] {
    char buf[8192];
    for (;;) {
      ssize_t n = read(pty.master, buf, sizeof buf);
      if (n <= 0) break;
      std::lock_guard<std::mutex> g(pty.lock);
      pty.buffer.append(buf, static_cast<size_t>(n));
      pty.received += static_cast<size_t>(n);
      size_t at;
      while ((at = pty.buffer.find(kSentinel)) != std::string::npos) {
        pty.last = pty.buffer.substr(0, at);
        pty.buffer.erase(0, at + sizeof kSentinel - 1);
        ++pty.sentinels;
        pty.seen.notify_all();
      }
      if (pty.stop) break;
    }
  });
  return true;
}

// Closing the slave ends the reader's read with an error.
void ClosePty(Pty& pty) {
  pty.stop = true;
  close(pty.slave);
  pty.reader.join();
  close(pty.master);
}

// What the front end sent since the last call: everything before a marker
// written behind it.
std::string TakeOutput(Pty& pty) {
  std::unique_lock<std::mutex> g(pty.lock);
  int want = pty.sentinels + 1;
  g.unlock();
  [[maybe_unused]] ssize_t n = write(pty.slave, kSentinel, sizeof kSentinel - 1);
  g.lock();
  pty.seen.wait(g, [&] { return pty.sentinels >= want; });
  if (getenv("TERMINAL_BENCH_DUMP")) {
    for (char c : pty.last) std::printf(c >= 32 && c < 127 ? "%c" : "\\x%02x", static_cast<unsigned char>(c));
    std::printf("\n");
  }
  return pty.last;
}

// The shortest SGR that turns one attribute into another: only the parts
// that differ (foreground, background, blink), in one sequence.
size_t SgrLength(int from, int to) {
  auto fgCode = [](int a) {
    int pc = a & 15;
    int ansi = ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
    return (pc & 8) ? 90 + ansi : 30 + ansi;
  };
  auto bgCode = [](int a) {
    int pc = (a >> 4) & 7;
    return 40 + (((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2));
  };
  size_t codes = 0, digits = 0;
  if (fgCode(from) != fgCode(to)) ++codes, digits += 2;
  if (bgCode(from) != bgCode(to)) ++codes, digits += 2;
  if ((from & 0x80) != (to & 0x80)) ++codes, digits += (to & 0x80) ? 1 : 2;  // 5 or 25
  // ESC [ codes m, with ';' between two codes.
  return codes == 0 ? 0 : 3 + digits + (codes - 1);
}

// The least the changed cells need: a cursor home, then for every run of
// changed cells in a row that show one glyph in one attribute, the glyph (as
// UTF-8) and the rest of the run as that many glyphs again or, on a terminal
// with rep, as CSI n b where that is shorter; one SGR, of only what differs,
// wherever the attribute changes from one run to the next. Moves, also from
// the end of one row to the start of the next, are free, so no output can
// send less. A repeat never reaches past the end of a row: not every
// terminal with rep wraps it to the next.
size_t MinimumChange(const CellBuffer& before, const Console& con, int previousAttr, bool rep) {
  size_t bytes = 3;  // ESC [ H
  int attr = previousAttr;
  auto changed = [&](size_t i) { return i >= before.size() || before[i] != con.cells[i]; };
  for (int row = 0; row < con.rows; ++row) {
    size_t base = static_cast<size_t>(row) * static_cast<size_t>(con.cols);
    for (size_t col = 0; col < static_cast<size_t>(con.cols);) {
      uint16_t cell = con.cells[base + col];
      if (!changed(base + col)) {
        ++col;
        continue;
      }
      size_t run = 1;
      while (col + run < static_cast<size_t>(con.cols) && con.cells[base + col + run] == cell &&
             changed(base + col + run))
        ++run;
      size_t glyph = Cp437ToUtf8(CellChar(cell)).size();
      size_t again = (run - 1) * glyph;
      if (rep && run > 1) again = std::min(again, 3 + std::to_string(run - 1).size());
      bytes += SgrLength(attr, CellAttr(cell)) + glyph + again;
      attr = CellAttr(cell);
      col += run;
    }
  }
  return bytes;
}

// A second screen in other colours at every cell: each cell's foreground and
// background differ from its neighbours'.
void DrawColourfulScreen(Console& con) {
  for (int row = 1; row <= con.rows; ++row)
    for (int col = 1; col <= con.cols; ++col)
      PutCell(con, row, col, static_cast<uint8_t>('A' + (row + col) % 26),
              static_cast<uint8_t>(((row + col) % 15 + 1) | (((row * 3 + col) % 8) << 4)));
}

void DrawHelpScreen(Console& con) {
  FillRect(con, 1, 1, con.rows, con.cols, 0x17, 176);
  DrawBox(con, 3, 10, 22, 70, 2, 0x1F);
  ClearRect(con, 4, 11, 21, 69, 0x1F);
  for (int row = 5; row <= 20; row += 2)
    PrintAt(con, "A line of help text, with a \x11link\x10 in it, row " + std::to_string(row), row, 14, 0x1F);
  PaintRect(con, 5, 43, 5, 46, 0x1E);
}

double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// CPU time of another process: schedstat counts nanoseconds; stat only
// clock ticks.
double ChildCpuSeconds(pid_t pid) {
  std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long ns = 0;
  if (sched >> ns) return static_cast<double>(ns) / 1e9;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t close = all.rfind(')');
  if (close == std::string::npos) return -1;
  // Fields after the command name: state is field 3; utime 14, stime 15.
  const char* p = all.c_str() + close + 2;
  unsigned long utime = 0, stime = 0;
  int field = 3;
  while (*p && field < 14) {
    if (*p++ == ' ') ++field;
  }
  if (std::sscanf(p, "%lu %lu", &utime, &stime) != 2) return -1;
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The pane's text as tmux's capture-pane gives it: a line per row, blanks
// at the end of a line left off.
std::vector<std::string> ScreenLines(const Console& con) {
  std::vector<std::string> lines;
  for (int row = 0; row < con.rows; ++row) {
    std::string line;
    size_t kept = 0;
    for (int col = 0; col < con.cols; ++col) {
      uint8_t ch = CellChar(con.cells[static_cast<size_t>(row * con.cols + col)]);
      line += Cp437ToUtf8(ch);
      if (ch != ' ') kept = line.size();
    }
    lines.push_back(line.substr(0, kept));
  }
  return lines;
}

// One thing the pane is given to draw, and the text it shows after it.
struct PaneStep {
  std::string bytes;
  std::vector<std::string> lines;
};

// Waits, a bounded time, until nothing more arrives for a while.
void WaitUntilQuiet(Pty& pty) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  size_t seen = SIZE_MAX;
  int quietTurns = 0;
  while (quietTurns < 15 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::lock_guard<std::mutex> g(pty.lock);
    quietTurns = pty.received == seen ? quietTurns + 1 : 0;
    seen = pty.received;
  }
}

// What tmux sends to its own terminal when a pane of it draws the same: the
// steps' bytes go, one after the other, into an 80x25 pane whose tty passes
// them unchanged, to a client attached from a pseudo-terminal opened here
// with this process's TERM. A step's count runs from when the step before
// it shows in the pane and the client has gone quiet, to the same for it.
// The first step only sets the scene. -1 where tmux could not be run or the
// pane did not show a step.
std::vector<long> TmuxRelayed(const std::vector<PaneStep>& steps) {
  std::vector<long> counts(steps.size() > 1 ? steps.size() - 1 : 0, -1);
  char dir[] = "/tmp/terminal-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) return counts;
  std::string fifo = std::string(dir) + "/pane";
  if (mkfifo(fifo.c_str(), 0600) != 0) {
    rmdir(dir);
    return counts;
  }
  {
    e2e::TmuxSession tmux(80, 25);  // its own server, killed at the end of this block
    Pty client;
    pid_t clientPid = -1;
    int pane = -1;
    if (tmux.Start("stty raw -echo && exec cat " + e2e::ShellQuote(fifo)) &&
        tmux.Tmux({"set-option", "-g", "status", "off"}).status == 0 && OpenPty(client, 25, 80)) {
      // The client in a session of its own, with the pseudo-terminal as its
      // controlling terminal.
      std::vector<std::string> argv = {"tmux", "-u", "-L", tmux.SocketName(), "-f", "/dev/null",
                                       "attach-session", "-t", "e2e"};
      e2e::SpawnVectors v(argv, {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
      posix_spawnattr_t attr;
      posix_spawnattr_init(&attr);
      posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 0, ptsname(client.master), O_RDWR, 0);
      posix_spawn_file_actions_adddup2(&actions, 0, 1);
      posix_spawn_file_actions_adddup2(&actions, 0, 2);
      if (posix_spawnp(&clientPid, "tmux", &actions, &attr, v.args.data(), v.envp.data()) != 0) clientPid = -1;
      posix_spawn_file_actions_destroy(&actions);
      posix_spawnattr_destroy(&attr);
      // The pane opens the fifo once its tty passes bytes unchanged.
      for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
           clientPid > 0 && pane < 0 && std::chrono::steady_clock::now() < deadline;) {
        pane = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (pane < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    if (pane >= 0) {
      fcntl(pane, F_SETFL, 0);
      WaitUntilQuiet(client);  // the client's own start-up
      for (size_t i = 0; i < steps.size(); ++i) {
        size_t before;
        {
          std::lock_guard<std::mutex> g(client.lock);
          before = client.received;
        }
        if (write(pane, steps[i].bytes.data(), steps[i].bytes.size()) != static_cast<ssize_t>(steps[i].bytes.size()))
          break;
        bool shown = tmux.WaitUntil(
            [&](const std::string& screen) {
              std::vector<std::string> lines(1);
              for (char c : screen) {
                if (c == '\n') lines.emplace_back();
                else lines.back() += c;
              }
              lines.resize(steps[i].lines.size());
              return lines == steps[i].lines;
            },
            10000);
        if (!shown) {
          std::fprintf(stderr, "terminal_bench: tmux's pane did not show screen %zu:\n%s\n", i + 1,
                       tmux.Capture().c_str());
          break;
        }
        WaitUntilQuiet(client);
        std::lock_guard<std::mutex> g(client.lock);
        if (i > 0) counts[i - 1] = static_cast<long>(client.received - before);
      }
      close(pane);
    }
    if (clientPid > 0) {
      kill(clientPid, SIGTERM);
      int status = 0;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (waitpid(clientPid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (waitpid(clientPid, &status, WNOHANG) == 0) {
        kill(clientPid, SIGKILL);
        waitpid(clientPid, &status, 0);
      }
    }
    if (client.master >= 0) ClosePty(client);

  }
  unlink(fifo.c_str());
  rmdir(dir);
  return counts;
}

// tmux's figures depend on how its reads split what the pane is given: the
// median of three runs, each on a server of its own.
std::vector<long> TmuxRelayedMedian(const std::vector<PaneStep>& steps) {
  std::vector<std::vector<long>> runs;
  for (int run = 0; run < 3; ++run) runs.push_back(TmuxRelayed(steps));
  std::vector<long> medians;
  for (size_t i = 0; i < runs[0].size(); ++i) {
    std::vector<long> counts;
    for (const std::vector<long>& r : runs)
      if (r[i] >= 0) counts.push_back(r[i]);
    std::sort(counts.begin(), counts.end());
    medians.push_back(counts.empty() ? -1 : counts[counts.size() / 2]);
  }
  return medians;
}

std::string Ratio(long bytes, size_t minimum) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f x", static_cast<double>(bytes) / static_cast<double>(minimum));
  return text;
}

std::string TmuxFigure(long bytes, size_t minimum) {
  if (bytes < 0) return "tmux relaying the same: not measured";
  return "tmux relaying the same: " + std::to_string(bytes) + " bytes (" + Ratio(bytes, minimum) + " the minimum)";
}

// What the front end sent on one terminal type, and the least each change
// needs.
struct OutputFigures {
  bool started = false;
  bool rep = false;
  size_t startup = 0, typed = 0, typedMiddle = 0, full = 0, colourful = 0, idle = 0;
  size_t minimum = 0, minimumColourful = 0;
  // The same in a pane: the screen before the help screen, the help
  // screen, the screen of colours.
  std::vector<PaneStep> pane;
};

OutputFigures MeasureOutput(const char* term) {
  OutputFigures f;
  Pty pty;
  if (!OpenPty(pty, 25, 80)) return f;
  setenv("TERM", term, 1);
  Frontend* fe = StartTerminal(pty.slave, pty.slave);
  if (fe == nullptr) {
    ClosePty(pty);
    return f;
  }
  f.started = true;
  // The ECMA-48 form, the only one the glyphs can be repeated with.
  std::string repCapability = Capability("rep");
  f.rep = repCapability.find("\x1b[") != std::string::npos && repCapability.back() == 'b';
  Console con;
  ConsoleInit(con, fe);
  SetCursor(con, 1, 1);
  fe->Present(con);
  std::string startup = TakeOutput(pty);

  // One typed character: the cell, and the cursor one column on.
  PutCell(con, 1, 1, 'A', 7);
  SetCursor(con, 1, 2);
  fe->Present(con);
  std::string typed = TakeOutput(pty);

  // Typing in the middle of a row after the cursor was moved there.
  SetCursor(con, 12, 40);
  fe->Present(con);
  std::string moved = TakeOutput(pty);
  PutCell(con, 12, 40, 'B', 7);
  SetCursor(con, 12, 41);
  fe->Present(con);
  std::string typedMiddle = TakeOutput(pty);
  f.pane.push_back({startup + typed + moved + typedMiddle, ScreenLines(con)});

  // A full-screen change: a help screen over shades, box and text.
  CellBuffer before = con.cells;
  DrawHelpScreen(con);
  SetCursor(con, 1, 1);
  f.minimum = MinimumChange(before, con, 7, f.rep);
  fe->Present(con);
  std::string full = TakeOutput(pty);
  f.pane.push_back({full, ScreenLines(con)});

  // From it to a screen with a colour change at every cell.
  before = con.cells;
  DrawColourfulScreen(con);
  f.minimumColourful = MinimumChange(before, con, CellAttr(before.back()), f.rep);
  fe->Present(con);
  std::string colourful = TakeOutput(pty);
  f.pane.push_back({colourful, ScreenLines(con)});

  // Nothing changed: nothing should be sent.
  fe->Present(con);
  f.idle = TakeOutput(pty).size();

  StopTerminal(fe);
  TakeOutput(pty);
  ClosePty(pty);
  f.startup = startup.size();
  f.typed = typed.size();
  f.typedMiddle = typedMiddle.size();
  f.full = full.size();
  f.colourful = colourful.size();
  return f;
}

// tmux's figures are for its client on a terminal of the type given; its
// pane is fed the front end's output without rep, which draws the same
// screens (tmux's pane repeats only a plain ASCII character).
void PrintOutput(const char* term, const OutputFigures& f, const std::vector<long>& tmux) {
  if (!f.started) {
    std::printf("terminal output (%s): the front end did not start\n", term);
    return;
  }
  std::printf("terminal output (80x25, %s, %s, bytes sent to the terminal):\n", term,
              f.rep ? "with rep" : "without rep");
  std::printf("  start-up and first blank frame      %6zu\n", f.startup);
  std::printf("  one typed character                 %6zu   minimum 1 (the glyph; the cursor advances by itself)\n",
              f.typed);
  std::printf("  one typed character, mid-row        %6zu   minimum 1\n", f.typedMiddle);
  std::printf("  full-screen change to a help screen %6zu   minimum %zu (%s, goal at most 1.05 x); %s\n", f.full,
              f.minimum, Ratio(static_cast<long>(f.full), f.minimum).c_str(),
              TmuxFigure(tmux.size() > 0 ? tmux[0] : -1, f.minimum).c_str());
  std::printf("  to a colour change at every cell    %6zu   minimum %zu (%s, goal at most 1.05 x); %s\n",
              f.colourful, f.minimumColourful, Ratio(static_cast<long>(f.colourful), f.minimumColourful).c_str(),
              TmuxFigure(tmux.size() > 1 ? tmux[1] : -1, f.minimumColourful).c_str());
  std::printf("  present with nothing changed        %6zu   minimum 0\n", f.idle);
}

void MeasureFrontEndIdle() {
  Pty pty;
  if (!OpenPty(pty, 25, 80)) return;
  Frontend* fe = StartTerminal(pty.slave, pty.slave);
  if (fe == nullptr) return;
  Console con;
  ConsoleInit(con, fe);
  double cpu0 = CpuSeconds();
  auto t0 = std::chrono::steady_clock::now();
  uint32_t end = TickCount(con) + 182;  // 10 seconds
  int wakes = 0;
  while (TickCount(con) < end) {
    if (PollKey(con) != 0) break;
    Idle(con);  // the loops that wake on every tick
    ++wakes;
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double cpu = CpuSeconds() - cpu0;
  StopTerminal(fe);
  std::printf("front end waiting for a key, one tick at a time (Idle):\n");
  std::printf("  %.2f s waited, %d wake-ups, CPU %.4f s (%.3f%% of one core)\n", wall, wakes, cpu,
              100.0 * cpu / wall);
  ClosePty(pty);
}

void MeasureEditorIdle(const std::string& scribox) {
  if (access(scribox.c_str(), X_OK) != 0) {
    std::printf("editor idle: %s not built\n", scribox.c_str());
    return;
  }
  Pty pty;
  if (!OpenPty(pty, 25, 80)) return;
  char dir[] = "/tmp/terminal-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) return;
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    ioctl(pty.slave, TIOCSCTTY, 0);
    dup2(pty.slave, 0);
    dup2(pty.slave, 1);
    dup2(pty.slave, 2);
    if (chdir(dir) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    execl(scribox.c_str(), "scribox", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Let it start and show its title, then leave the title for the editing screen.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  [[maybe_unused]] ssize_t n = write(pty.master, "x", 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  double cpu0 = ChildCpuSeconds(pid);
  std::this_thread::sleep_for(std::chrono::seconds(10));
  double total = ChildCpuSeconds(pid);
  double cpu = total - cpu0;
  n = write(pty.master, "\x1bq", 2);  // Alt+Q: no changes, so it ends at once
  int status = 0;
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  std::printf("editor waiting 10 s for a key in its main loop:\n");
  std::printf("  CPU %.4f s (%.3f%% of one core); %.4f s since it started\n", cpu, 10.0 * cpu, total);
  ClosePty(pty);
  rmdir(dir);
}

}  // namespace

int main() {
  const char* xterm = "xterm-256color";  // has rep
  const char* tmux = "tmux-256color";    // has none
  OutputFigures withRep = MeasureOutput(xterm);
  OutputFigures withoutRep = MeasureOutput(tmux);
  setenv("TERM", xterm, 1);
  PrintOutput(xterm, withRep, TmuxRelayedMedian(withoutRep.pane));
  setenv("TERM", tmux, 1);
  PrintOutput(tmux, withoutRep, TmuxRelayedMedian(withoutRep.pane));
  MeasureFrontEndIdle();
  MeasureEditorIdle(std::string(BENCH_BINARY_DIR) + "/editor/scribox");
  return 0;
}
