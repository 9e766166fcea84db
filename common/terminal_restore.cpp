// Putting the terminal back on every way out. Signal handlers can only reach
// static data, so what they need lives in one record here, filled before the
// handlers are installed; they use async-signal-safe calls only.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/terminal_state.h"

namespace {

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

struct RestoreRecord {
  termios modes;
  int inFd = -1;
  int outFd = -1;
  char bytes[512];
  size_t length = 0;
  volatile sig_atomic_t armed = 0;
  bool handlersInstalled = false;
  bool atexitDone = false;
  struct sigaction previous[kSignalCount];
  struct sigaction previousWinch;
  struct sigaction previousStop;
  int wakePipe[2] = {-1, -1};
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  // While set, a hang-up or SIGTERM is left to the program's next wait
  // (endSignal, the wake pipe) rather than ending it here.
  volatile sig_atomic_t deferEnd = 0;
  volatile sig_atomic_t endSignal = 0;
};

RestoreRecord record;  // the one piece of static state: signal handlers need it

void WriteRestore() {
  size_t done = 0;
  while (done < record.length) {
    ssize_t n = write(record.outFd, record.bytes + done, record.length - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  tcsetattr(record.inFd, TCSANOW, &record.modes);
}

void RestoreNow() {
  if (!record.armed) return;
  record.armed = 0;
  WriteRestore();
}

void Wake() {
  if (record.wakePipe[1] >= 0) {
    char c = 'w';
    [[maybe_unused]] ssize_t n = write(record.wakePipe[1], &c, 1);
  }
}

void OnStop(int sig);

// Takes the signal's default action now, even from inside its own handler,
// where it is blocked.
void RaiseDefault(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

void CatchStop() {
  struct sigaction sa {};
  sa.sa_handler = OnStop;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &sa, nullptr);
}

// Suspended: the terminal goes back to the shell while stopped, and the
// program takes it over again (TakeSignals) when continued.
void OnStop(int) {
  int saved = errno;
  if (record.armed) WriteRestore();
  RaiseDefault(SIGTSTP);
  // Continued.
  CatchStop();
  record.continued = 1;
  Wake();
  errno = saved;
}

bool IsEndSignal(int sig) { return sig == SIGHUP || sig == SIGTERM; }

void OnFatalSignal(int sig) {
  if (IsEndSignal(sig) && record.deferEnd) {
    // The terminal may hang up twice (the multiplexer, then the kernel):
    // the end already under way is not cut short by the second.
    int saved = errno;
    if (record.endSignal == 0) record.endSignal = sig;
    Wake();
    errno = saved;
    return;
  }
  RestoreNow();
  signal(sig, SIG_DFL);
  raise(sig);
}

void OnResize(int) {
  int saved = errno;
  record.resized = 1;
  Wake();
  errno = saved;
}

void AtExit() { RestoreNow(); }

void InstallHandlers() {
  if (record.handlersInstalled) return;
  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  struct sigaction end = sa;
  end.sa_flags = 0;  // stays caught: a deferred end comes back to the same handler
  for (int i = 0; i < kSignalCount; ++i)
    sigaction(kFatalSignals[i], IsEndSignal(kFatalSignals[i]) ? &end : &sa, &record.previous[i]);
  if (record.wakePipe[0] < 0 && pipe(record.wakePipe) == 0) {
    for (int fd : record.wakePipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  struct sigaction winch {};
  winch.sa_handler = OnResize;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &winch, &record.previousWinch);
  sigaction(SIGTSTP, nullptr, &record.previousStop);
  CatchStop();
  record.handlersInstalled = true;
  if (!record.atexitDone) {
    std::atexit(AtExit);
    record.atexitDone = true;
  }
}

void RemoveHandlers() {
  if (!record.handlersInstalled) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kFatalSignals[i], &record.previous[i], nullptr);
  sigaction(SIGWINCH, &record.previousWinch, nullptr);
  sigaction(SIGTSTP, &record.previousStop, nullptr);
  record.handlersInstalled = false;
}

}  // namespace

bool SaveTerminalModes(int inFd) {
  record.inFd = inFd;
  if (tcgetattr(inFd, &record.modes) != 0) return false;
  // The resize handler must be in place before ncurses starts, so that
  // ncurses leaves SIGWINCH to us.
  InstallHandlers();
  return true;
}

void ArmRestore(int outFd, const std::string& bytes) {
  record.outFd = outFd;
  record.length = std::min(bytes.size(), sizeof record.bytes);
  std::memcpy(record.bytes, bytes.data(), record.length);
  record.armed = 1;
}

void DisarmRestore() {
  record.armed = 0;
  RemoveHandlers();
}

int SignalWakeFd() { return record.wakePipe[0]; }

void DeferEndSignals(bool defer) { record.deferEnd = defer ? 1 : 0; }

void EndBySignal() {
  int sig = record.endSignal != 0 ? record.endSignal : SIGTERM;
  RestoreNow();
  RemoveHandlers();
  RaiseDefault(sig);
  _exit(128 + sig);
}

int TakeSignals() {
  char buf[64];
  if (record.wakePipe[0] >= 0)
    while (read(record.wakePipe[0], buf, sizeof buf) > 0) {
    }
  int got = 0;
  if (record.resized) got |= kSignalResized;
  if (record.continued) got |= kSignalContinued;
  if (record.endSignal) got |= kSignalEnd;
  record.resized = 0;
  record.continued = 0;
  return got;
}
