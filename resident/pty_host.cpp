#include "resident/pty_host.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "common/os_calls.h"
#include "resident/popup.h"
#include "resident/program_screen.h"

namespace {

constexpr size_t kReadBytes = 1 << 16;
// The line discipline hands a reader at most 4 KB at a time: a read that
// comes back with half of that found the shell still writing.
constexpr size_t kFullRead = 2048;
constexpr int kReadsAWakeUp = 16;
constexpr int kHeldBackMs = 50;  // how long a possible start of the hot key waits
// Past this much output waiting for the terminal the shell is not read: it
// waits, as it would on the terminal directly.
constexpr size_t kTerminalMost = 256u << 10;
constexpr int64_t kLongestStringMs = 1000;

winsize TerminalSize(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) {
    ws.ws_row = 24;
    ws.ws_col = 80;
  }
  return ws;
}

void Resize(PtyHost& host) {
  winsize ws = TerminalSize(host.ttyIn);
  ioctl(host.master, TIOCSWINSZ, &ws);
  FeederDrain(host.feeder);
  EmulatorResize(host.emu, ws.ws_row, ws.ws_col);
}

size_t TerminalBacklog(const PtyHost& host) { return host.toTerminal.size() - host.toTerminalAt; }

// One write of what waits for the terminal; false when the terminal is gone.
bool WriteTerminal(PtyHost& host) {
  size_t backlog = TerminalBacklog(host);
  if (backlog == 0) return true;
  ssize_t n = write(host.ttyOut, host.toTerminal.data() + host.toTerminalAt, backlog);
  if (n < 0 && errno != EAGAIN && errno != EINTR) {
    host.toTerminal.clear();
    host.toTerminalAt = 0;
    return false;
  }
  if (n > 0) host.toTerminalAt += static_cast<size_t>(n);
  if (host.toTerminalAt == host.toTerminal.size()) {
    host.toTerminal.clear();
    host.toTerminalAt = 0;
    if (host.toTerminal.capacity() > (1u << 20)) std::string().swap(host.toTerminal);
  } else if (host.toTerminalAt > (1u << 20) && host.toTerminalAt * 2 > host.toTerminal.size()) {
    // Written bytes are dropped from the front only now and then, so each
    // byte moves at most once.
    host.toTerminal.erase(0, host.toTerminalAt);
    host.toTerminalAt = 0;
  }
  return true;
}

// Everything that waits for the terminal, written before anything is drawn.
void FlushTerminal(PtyHost& host) {
  while (TerminalBacklog(host) > 0) {
    pollfd p{host.ttyOut, POLLOUT, 0};
    if (poll(&p, 1, 1000) < 0 && errno != EINTR) return;
    if (!WriteTerminal(host) || (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return;
  }
}

void WriteSome(int fd, std::string& buffer) {
  ssize_t n = write(fd, buffer.data(), buffer.size());
  if (n > 0) buffer.erase(0, static_cast<size_t>(n));
  else if (n < 0 && errno != EAGAIN && errno != EINTR) buffer.clear();  // gone
}

// Bytes already scanned go to the terminal first and then to the emulator,
// so that both work at once.
void Relay(PtyHost& host, const char* bytes, size_t n) {
  host.toTerminal.append(bytes, n);
  FeederPush(host.feeder, bytes, n);
  host.terminalAlt = ScannedAltScreen(host.scan);
  if (!InsideString(host.scan)) host.stringSinceMs = 0;
  else if (host.stringSinceMs == 0) host.stringSinceMs = MonotonicMs();
}

void ShellOutput(PtyHost& host, const char* bytes, size_t n) {
  if (!host.requested) {
    ScanOutput(host.scan, bytes, n);
    Relay(host, bytes, n);
    return;
  }
  // A pop-up is due: what comes after the next point outside any sequence
  // is held until help is down again.
  size_t upTo = ScanToSafePoint(host.scan, bytes, n);
  Relay(host, bytes, upTo);
  host.held.append(bytes + upTo, n - upTo);
}

void TerminalInput(PtyHost& host, ResidentState& state, const char* bytes, size_t n) {
  if (!state.armed) {
    host.toShell.append(bytes, n);
    return;
  }
  if (host.requested) {
    host.forViewer.append(bytes, n);  // everything after the hot key is the viewer's
    return;
  }
  bool wasPending = !host.matcher.pending.empty();
  std::string rest;
  if (MatchHotKey(host.matcher, bytes, n, host.toShell, rest)) {
    host.requested = true;
    host.requestDeadlineMs = MonotonicMs() + TicksToMs(kRequestTicks);
    host.forViewer = rest;
  } else if (!host.matcher.pending.empty() && !wasPending) {
    host.pendingSinceMs = MonotonicMs();
  }
}

// The countdown ran out: what was typed for the viewer is typed at the shell.
void DropRequest(PtyHost& host, ResidentState& state) {
  host.requested = false;
  std::string typed;
  typed.swap(host.forViewer);
  TerminalInput(host, state, typed.data(), typed.size());
}

// No later copy may find this one once it is going: a terminal that gets
// its pseudo-terminal's number next would be refused.
void CloseSocket(PtyHost& host) {
  if (host.listenFd < 0) return;
  close(host.listenFd);
  host.listenFd = -1;
  unlink(host.socketPath.c_str());
}

void Disarm(PtyHost& host, ResidentState& state) {
  state.armed = false;
  state.fileName.clear();
  state.screenCount = 0;
  if (host.requested) DropRequest(host, state);
  host.toShell += FlushHotKey(host.matcher);
  CloseSocket(host);
}

void ServeClient(PtyHost& host, ResidentState& state, ResidentClient& client) {
  bool valid = false;
  Request request = Request::kFind;
  if (!ReadRequest(client, valid, request) || !valid) return;
  bool remove = request == Request::kRemove;
  // The answer goes first: a client that has given up must not see the copy
  // removed after it reported failure.
  if (Reply(client, request, remove) && remove) Disarm(host, state);
}

int ShellStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

void ServeSignal(PtyHost& host, int signo, bool& ending) {
  if (signo == SIGWINCH) Resize(host);
  if (signo == SIGCHLD && !host.shellExited) {
    int status = 0;
    if (waitpid(host.child, &status, WNOHANG) == host.child) {
      host.shellExited = true;
      host.exitStatus = ShellStatus(status);
      ending = true;  // take in its last output, then stop
    }
  }
  if (signo == SIGTERM || signo == SIGHUP || signo == SIGINT) {
    kill(-host.child, SIGHUP);
    ending = true;
  }
  if (ending) CloseSocket(host);
}

void ServeSignals(PtyHost& host, bool& ending) {
  signalfd_siginfo info{};
  while (read(host.signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
    ServeSignal(host, static_cast<int>(info.ssi_signo), ending);
}

void RestoreTerminal(PtyHost& host) {
  if (host.rawMode) tcsetattr(host.ttyIn, TCSAFLUSH, &host.saved);
  host.rawMode = false;
}

// The pop-up at its safe moment; then what the shell wrote meanwhile, and
// what was typed after the Esc, go on in order.
void ServePopUp(PtyHost& host, ResidentState& state, bool& ending) {
  host.requested = false;
  FlushTerminal(host);
  // The emulator has been given only what the terminal has: it catches up
  // with the terminal, no further.
  FeederDrain(host.feeder);
  PopUpTerminal term;
  term.ttyIn = host.ttyIn;
  term.ttyOut = host.ttyOut;
  term.traits = host.traits;
  term.ptyMaster = host.master;
  term.held = &host.held;
  term.heldMost = kHeldMost;
  term.signalFd = host.signalFd;
  term.signals = &host.signals;
  term.scan = &host.scan;
  term.emu = &host.emu;
  term.ownScreen = !host.terminalAlt && host.traits.alternateScreen;
  term.typedAhead.swap(host.forViewer);
  term.typedAfter = &host.afterViewer;
  if (state.followProgram) {
    Files files;
    int screen = ProgramScreen(files, state.fileName, ForegroundProgram(host.master));
    if (screen > 0) state.currentScreen = screen;
  }
  if (RunPopUp(term, state.fileName, state.hotKey, state.currentScreen) && !term.ownScreen)
    WriteAll(host.ttyOut, ScreenBack(host));
  host.matcher.pending.clear();
  std::vector<int> signals;
  signals.swap(host.signals);
  for (int signo : signals) ServeSignal(host, signo, ending);
  std::string held;
  held.swap(host.held);
  ShellOutput(host, held.data(), held.size());
  std::string typed;
  typed.swap(host.afterViewer);
  TerminalInput(host, state, typed.data(), typed.size());
}

}  // namespace

std::string ScreenBack(PtyHost& host) {
  FeederDrain(host.feeder);
  std::string text;
  if (host.emu.altScreen != host.terminalAlt)
    text += host.emu.altScreen ? "\x1b[?1049h" : "\x1b[?1049l";
  host.terminalAlt = host.emu.altScreen;
  return text + RepaintSequence(host.emu, host.scan);
}

int64_t TicksToMs(int ticks) { return static_cast<int64_t>(ticks) * 10000 / 182; }

std::string UserShell() {
  const char* env = std::getenv("SHELL");
  if (env && env[0] == '/') return env;
  passwd* pw = getpwuid(getuid());
  if (pw && pw->pw_shell && pw->pw_shell[0] == '/') return pw->pw_shell;
  return "/bin/sh";
}

bool StartHost(PtyHost& host, ResidentState& state, const std::vector<std::string>& banner) {
  const char* name = ttyname(STDIN_FILENO);
  host.ttyIn = name ? open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  if (host.ttyIn < 0) return false;
  host.ttyOut = host.ttyIn;
  host.traits = ReadTerminalTraits(host.ttyOut);
  tcgetattr(host.ttyIn, &host.saved);
  winsize ws = TerminalSize(host.ttyIn);

  sigset_t mask;
  sigemptyset(&mask);
  for (int sig : {SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGCHLD}) sigaddset(&mask, sig);
  sigprocmask(SIG_BLOCK, &mask, nullptr);
  host.signalFd = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);

  std::string shell = UserShell();
  int slave = -1;
  if (openpty(&host.master, &slave, nullptr, &host.saved, &ws) != 0) return false;
  // The socket first, so that the shell gets its name, and the lines of the
  // installation say when there is none.
  std::vector<std::string> lines = banner;
  std::string dir = SocketDirectory(true);
  const char* slaveName = ptsname(host.master);
  if (slaveName && !dir.empty()) {
    host.socketPath = SocketPath(dir, slaveName);
    host.listenFd = ListenResident(host.socketPath);
    if (host.listenFd < 0) host.socketPath.clear();
  }
  if (host.listenFd < 0) lines.push_back("No socket could be made: POPVIEW /U cannot find this copy");
  pid_t pid = fork();
  if (pid < 0) {
    close(slave);
    return false;
  }
  if (pid == 0) {
    close(host.master);
    if (login_tty(slave) != 0) _exit(127);
    sigprocmask(SIG_UNBLOCK, &mask, nullptr);
    if (!host.socketPath.empty()) setenv(kSocketVariable, host.socketPath.c_str(), 1);
    std::string base = shell.substr(shell.rfind('/') + 1);
    execl(shell.c_str(), base.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(slave);
  host.child = pid;
  fcntl(host.master, F_SETFL, fcntl(host.master, F_GETFL) | O_NONBLOCK);
  fcntl(host.master, F_SETFD, FD_CLOEXEC);
  EmulatorOpen(host.emu, ws.ws_row, ws.ws_col);
  host.matcher = MakeHotKeyMatcher(state.hotKey);

  termios raw = host.saved;
  cfmakeraw(&raw);
  host.rawMode = tcsetattr(host.ttyIn, TCSANOW, &raw) == 0;

  // The emulator cannot know what was on the screen before, so the screen
  // starts empty, its old lines scrolled away into the terminal's history,
  // and the installation's lines are drawn on both.
  std::string start = "\x1b[H";
  for (const std::string& line : lines) start += line + "\r\n";
  EmulatorFeed(host.emu, start.data(), start.size());
  WriteAll(host.ttyOut, std::string(ws.ws_row, '\n') + start);
  FeederStart(host.feeder, host.emu);
  return true;
}

// Waits for the shell so that its status is POPVIEW's and nothing of it is
// left behind. A shell still running (POPVIEW was told to end, or its
// terminal went away) gets the hang-up a closing terminal gives, and is
// killed if it will not go.
namespace {

int ReapShell(PtyHost& host, bool shellGone) {
  if (!shellGone) {
    kill(-host.child, SIGHUP);
    close(host.master);
    host.master = -1;
  }
  int status = 0;
  for (int i = 0; i < 100; ++i) {
    if (waitpid(host.child, &status, WNOHANG) == host.child) return ShellStatus(status);
    poll(nullptr, 0, 20);
  }
  kill(-host.child, SIGKILL);
  kill(host.child, SIGKILL);
  if (waitpid(host.child, &status, 0) == host.child) return ShellStatus(status);
  return 1;
}

}  // namespace

int RunHost(PtyHost& host, ResidentState& state) {
  bool ending = false;
  bool shellGone = false;
  bool terminalGone = false;
  std::vector<char> buf(kReadBytes);
  while (!shellGone && !terminalGone) {
    int64_t now = MonotonicMs();
    if (host.requested && InsideString(host.scan) && host.stringSinceMs != 0 &&
        now - host.stringSinceMs >= kLongestStringMs)
      EndString(host.scan);  // an unended string cannot keep help away
    if (host.requested && !ending && BetweenSequences(host.scan)) {
      ServePopUp(host, state, ending);
      continue;
    }
    if (host.requested && now >= host.requestDeadlineMs && !InsideString(host.scan))
      DropRequest(host, state);
    if (!host.matcher.pending.empty() && now - host.pendingSinceMs >= kHeldBackMs)
      host.toShell += FlushHotKey(host.matcher);

    size_t backlog = TerminalBacklog(host);
    bool readShell = backlog < kTerminalMost && !FeederFull(host.feeder);
    short shellEvents = static_cast<short>((readShell ? POLLIN : 0) | (host.toShell.empty() ? 0 : POLLOUT));
    std::vector<pollfd> fds;
    fds.push_back({host.signalFd, POLLIN, 0});
    // A master not polled at all: its hang-up would wake every poll.
    fds.push_back({shellEvents ? host.master : -1, shellEvents, 0});
    fds.push_back({host.ttyIn, static_cast<short>(POLLIN | (backlog ? POLLOUT : 0)), 0});
    fds.push_back({host.listenFd, POLLIN, 0});
    fds.push_back({host.feeder.roomFd, POLLIN, 0});
    for (const ResidentClient& c : host.clients) fds.push_back({c.fd, POLLIN, 0});

    int timeout = -1;
    if (host.requested) {
      int64_t until = host.requestDeadlineMs;
      if (host.stringSinceMs != 0) until = std::min(until, host.stringSinceMs + kLongestStringMs);
      timeout = until > now ? static_cast<int>(until - now) : 1;
    }
    if (!host.matcher.pending.empty()) timeout = kHeldBackMs;
    if (ending) timeout = 100;
    int ready = poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno != EINTR) break;
    if (ready == 0 && ending) break;
    if (ending && readShell && !(fds[1].revents & POLLIN) && host.shellExited) break;
    if (ready <= 0) continue;

    bool wrote = false;
    if (fds[0].revents & POLLIN) ServeSignals(host, ending);
    if (fds[4].revents & POLLIN) FeederTakeRoom(host.feeder);
    if (fds[1].revents & POLLIN) {
      // Each read is passed on at once: reading on until the shell had
      // nothing more would wait on the pseudo-terminal for every piece while
      // the terminal had nothing to show. While reads come back full the
      // next follows without a poll between, up to a bound that keeps
      // typing and the terminal's other events close.
      for (int reads = 0; reads < kReadsAWakeUp; ++reads) {
        ssize_t n = read(host.master, buf.data(), buf.size());
        if (n <= 0) {
          if (n == 0 || (errno != EAGAIN && errno != EINTR)) shellGone = true;
          break;
        }
        bool passOn = TerminalBacklog(host) == 0;
        ShellOutput(host, buf.data(), static_cast<size_t>(n));
        if (!passOn) break;  // the terminal is behind: its POLLOUT comes first
        wrote = true;
        if (!WriteTerminal(host)) {
          terminalGone = true;
          break;
        }
        if (static_cast<size_t>(n) < kFullRead || TerminalBacklog(host) > 0 || host.requested ||
            FeederFull(host.feeder))
          break;
      }
    } else if (readShell && (fds[1].revents & (POLLHUP | POLLERR))) {
      shellGone = true;
    }
    if (fds[1].revents & POLLOUT) WriteSome(host.master, host.toShell);
    if (fds[2].revents & POLLIN) {
      ssize_t n = read(host.ttyIn, buf.data(), buf.size());
      if (n > 0) TerminalInput(host, state, buf.data(), static_cast<size_t>(n));
      else if (n == 0 || (errno != EAGAIN && errno != EINTR)) terminalGone = true;
    } else if (fds[2].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      terminalGone = true;
    }
    // With the terminal gone nothing can be shown or typed any more: a dead
    // descriptor polls ready at once, so staying would only spin.
    if (terminalGone) break;
    // One write per wake-up: at once when nothing was waiting, else when the
    // terminal has said it takes more.
    if (!wrote && (backlog == 0 || (fds[2].revents & POLLOUT)))
      if (!WriteTerminal(host)) terminalGone = true;
    if (!host.toShell.empty() && !(fds[1].revents & POLLOUT)) WriteSome(host.master, host.toShell);
    if (host.listenFd >= 0 && (fds[3].revents & POLLIN)) {
      ResidentClient c = AcceptClient(host.listenFd);
      if (c.fd >= 0) host.clients.push_back(c);
    }
    for (size_t i = 0; i < host.clients.size(); ++i) {
      if (5 + i < fds.size() && fds[5 + i].revents) ServeClient(host, state, host.clients[i]);
    }
    std::erase_if(host.clients, [](const ResidentClient& c) { return c.fd < 0; });
  }
  // The socket goes before the pseudo-terminal is given up.
  CloseSocket(host);
  if (!terminalGone) {
    // What the shell wrote last still goes out.
    FlushTerminal(host);
    RestoreTerminal(host);
  }
  if (!host.shellExited) host.exitStatus = ReapShell(host, shellGone);
  FeederStop(host.feeder);
  EmulatorClose(host.emu);
  return host.exitStatus;
}
