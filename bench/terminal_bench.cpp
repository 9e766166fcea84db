// What the terminal front end costs: the bytes it sends for one typed
// character and for two full-screen changes, next to the least the changed
// cells need (on a terminal with REP and on one without), and the CPU time spent waiting 10 seconds for a key (the front end's
// tick-by-tick wait, and the editor itself). The front end runs against a
// pseudo-terminal opened here; everything it writes is counted.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "common/console.h"
#include "common/cp437.h"
#include "common/terminal_frontend.h"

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
  size_t total = 0;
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
      size_t at;
      while ((at = pty.buffer.find(kSentinel)) != std::string::npos) {
        pty.total += at;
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

// Bytes the front end sent since the last call: everything before a marker
// written behind it.
size_t TakeCount(Pty& pty) {
  std::unique_lock<std::mutex> g(pty.lock);
  int want = pty.sentinels + 1;
  g.unlock();
  [[maybe_unused]] ssize_t n = write(pty.slave, kSentinel, sizeof kSentinel - 1);
  g.lock();
  pty.seen.wait(g, [&] { return pty.sentinels >= want; });
  size_t count = pty.total;
  pty.total = 0;
  if (getenv("TERMINAL_BENCH_DUMP")) {
    for (char c : pty.last) std::printf(c >= 32 && c < 127 ? "%c" : "\\x%02x", static_cast<unsigned char>(c));
    std::printf("\n");
  }
  return count;
}

// The shortest SGR that turns one attribute into another.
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
  // ESC [ codes m, each code two digits, ';' between two.
  int changes = (fgCode(from) != fgCode(to) ? 1 : 0) + (bgCode(from) != bgCode(to) ? 1 : 0);
  return changes == 0 ? 0 : static_cast<size_t>(3 + 2 * changes + (changes - 1));
}

// The least the changed cells need: a cursor home, the glyph of every cell
// that changed (as UTF-8), and one SGR, of only the colour that differs,
// wherever the attribute changes from one changed cell to the next. Moves
// over unchanged cells are free here, so this is below what any output can
// reach, except by repeating characters (REP).
size_t MinimumChange(const CellBuffer& before, const Console& con, int previousAttr) {
  size_t bytes = 3;  // ESC [ H
  int attr = previousAttr;
  for (size_t i = 0; i < con.cells.size(); ++i) {
    uint16_t cell = con.cells[i];
    if (i < before.size() && before[i] == cell) continue;
    bytes += Cp437ToUtf8(CellChar(cell)).size();
    bytes += SgrLength(attr, CellAttr(cell));
    attr = CellAttr(cell);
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

void MeasureOutput(const char* term) {
  Pty pty;
  if (!OpenPty(pty, 25, 80)) {
    std::puts("terminal output: cannot open a pseudo-terminal");
    return;
  }
  setenv("TERM", term, 1);
  Frontend* fe = StartTerminal(pty.slave, pty.slave);
  if (fe == nullptr) {
    std::puts("terminal output: the front end did not start");
    return;
  }
  Console con;
  ConsoleInit(con, fe);
  SetCursor(con, 1, 1);
  fe->Present(con);
  size_t startup = TakeCount(pty);

  // One typed character: the cell, and the cursor one column on.
  PutCell(con, 1, 1, 'A', 7);
  SetCursor(con, 1, 2);
  fe->Present(con);
  size_t typed = TakeCount(pty);

  // Typing in the middle of a row after the cursor was moved there.
  SetCursor(con, 12, 40);
  fe->Present(con);
  TakeCount(pty);
  PutCell(con, 12, 40, 'B', 7);
  SetCursor(con, 12, 41);
  fe->Present(con);
  size_t typedMiddle = TakeCount(pty);

  // A full-screen change: a help screen over shades, box and text.
  CellBuffer before = con.cells;
  DrawHelpScreen(con);
  SetCursor(con, 1, 1);
  size_t minimum = MinimumChange(before, con, 7);
  fe->Present(con);
  size_t full = TakeCount(pty);

  // From it to a screen with a colour change at every cell.
  before = con.cells;
  DrawColourfulScreen(con);
  size_t minimumColourful = MinimumChange(before, con, CellAttr(before.back()));
  fe->Present(con);
  size_t colourful = TakeCount(pty);

  // Nothing changed: nothing should be sent.
  fe->Present(con);
  size_t idle = TakeCount(pty);

  StopTerminal(fe);
  TakeCount(pty);

  std::printf("terminal output (80x25, %s, bytes sent to the terminal):\n", term);
  std::printf("  start-up and first blank frame      %6zu\n", startup);
  std::printf("  one typed character                 %6zu   minimum 1 (the glyph; the cursor advances by itself)\n", typed);
  std::printf("  one typed character, mid-row        %6zu   minimum 1\n", typedMiddle);
  std::printf("  full-screen change to a help screen %6zu   minimum %zu (%.2f x)\n", full, minimum,
              static_cast<double>(full) / static_cast<double>(minimum));
  std::printf("  to a colour change at every cell    %6zu   minimum %zu (%.2f x)\n", colourful, minimumColourful,
              static_cast<double>(colourful) / static_cast<double>(minimumColourful));
  std::printf("  present with nothing changed        %6zu   minimum 0\n", idle);

  ClosePty(pty);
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
  MeasureOutput("xterm-256color");  // has rep
  MeasureOutput("tmux-256color");   // has none
  MeasureFrontEndIdle();
  MeasureEditorIdle(std::string(BENCH_BINARY_DIR) + "/editor/scribox");
  return 0;
}
