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

#include <cerrno>
#include <cstdlib>

#include "common/os_calls.h"
#include "resident/popup.h"

namespace {

constexpr size_t kReadBytes = 1 << 16;
constexpr int kHeldBackMs = 50;  // how long a possible start of the hot key waits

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

void WriteSome(int fd, std::string& buffer) {
  while (!buffer.empty()) {
    ssize_t n = write(fd, buffer.data(), buffer.size());
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) buffer.clear();  // gone
      return;
    }
    buffer.erase(0, static_cast<size_t>(n));
  }
}

void ShellOutput(PtyHost& host, const char* bytes, size_t n) {
  host.lastOutputMs = MonotonicMs();
  // The terminal gets the bytes before the emulator does, so that both work
  // at once. Everything is passed on: skipping a flood and repainting its end
  // would have to wait for the emulator, which is slower than the terminal.
  host.toTerminal.append(bytes, n);
  WriteSome(host.ttyOut, host.toTerminal);
  FeederPush(host.feeder, bytes, n);
  ScanOutput(host.scan, bytes, n);
  host.terminalAlt = ScannedAltScreen(host.scan);
}

void TerminalInput(PtyHost& host, ResidentState& state, const char* bytes, size_t n) {
  if (!state.armed) {
    host.toShell.append(bytes, n);
    return;
  }
  size_t before = host.matcher.pending.size();
  int hits = MatchHotKey(host.matcher, bytes, n, host.toShell);
  if (!host.matcher.pending.empty() && (before == 0 || hits > 0)) host.pendingSinceMs = MonotonicMs();
  if (hits > 0 && !host.requested) {
    host.requested = true;
    host.requestDeadlineMs = MonotonicMs() + TicksToMs(kRequestTicks);
  }
}

void Disarm(PtyHost& host, ResidentState& state) {
  state.armed = false;
  state.fileName.clear();
  state.screenCount = 0;
  host.requested = false;
  host.toShell += FlushHotKey(host.matcher);
  if (host.listenFd >= 0) close(host.listenFd);
  host.listenFd = -1;
  if (!host.socketPath.empty()) unlink(host.socketPath.c_str());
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

void ServeSignals(PtyHost& host, bool& ending) {
  signalfd_siginfo info{};
  while (read(host.signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    if (info.ssi_signo == SIGWINCH) Resize(host);
    if (info.ssi_signo == SIGCHLD && !host.shellExited) {
      int status = 0;
      if (waitpid(host.child, &status, WNOHANG) == host.child) {
        host.shellExited = true;
        host.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
        ending = true;  // take in its last output, then stop
      }
    }
    if (info.ssi_signo == SIGTERM || info.ssi_signo == SIGHUP || info.ssi_signo == SIGINT) {
      kill(-host.child, SIGHUP);
      ending = true;
    }
  }
}

void RestoreTerminal(PtyHost& host) {
  if (host.rawMode) tcsetattr(host.ttyIn, TCSAFLUSH, &host.saved);
  host.rawMode = false;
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

uint64_t TicksToMs(int ticks) { return static_cast<uint64_t>(ticks) * 10000 / 182; }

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
  tcgetattr(host.ttyIn, &host.saved);
  winsize ws = TerminalSize(host.ttyIn);

  sigset_t mask;
  sigemptyset(&mask);
  for (int sig : {SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGCHLD}) sigaddset(&mask, sig);
  sigprocmask(SIG_BLOCK, &mask, nullptr);
  host.signalFd = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);

  std::string shell = UserShell();
  pid_t pid = forkpty(&host.master, nullptr, &host.saved, &ws);
  if (pid < 0) return false;
  if (pid == 0) {
    sigprocmask(SIG_UNBLOCK, &mask, nullptr);
    std::string base = shell.substr(shell.rfind('/') + 1);
    execl(shell.c_str(), base.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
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
  for (const std::string& line : banner) start += line + "\r\n";
  EmulatorFeed(host.emu, start.data(), start.size());
  WriteAll(host.ttyOut, std::string(ws.ws_row, '\n') + start);
  FeederStart(host.feeder, host.emu);

  const char* slave = ptsname(host.master);
  std::string dir = SocketDirectory();
  if (slave && !dir.empty()) {
    host.socketPath = SocketPath(dir, slave);
    host.listenFd = ListenResident(host.socketPath);
    if (host.listenFd < 0) host.socketPath.clear();
  }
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
    if (waitpid(host.child, &status, WNOHANG) == host.child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    poll(nullptr, 0, 20);
  }
  kill(-host.child, SIGKILL);
  kill(host.child, SIGKILL);
  if (waitpid(host.child, &status, 0) == host.child && WIFEXITED(status)) return WEXITSTATUS(status);
  return 1;
}

}  // namespace

int RunHost(PtyHost& host, ResidentState& state) {
  bool ending = false;
  bool shellGone = false;
  bool terminalGone = false;
  char buf[kReadBytes];
  while (!shellGone) {
    uint64_t now = MonotonicMs();
    if (host.requested && now >= host.requestDeadlineMs) host.requested = false;
    if (host.requested && !ending && now - host.lastOutputMs >= kQuietMs &&
        BetweenSequences(host.scan)) {
      host.requested = false;
      WriteAll(host.ttyOut, host.toTerminal);
      host.toTerminal.clear();
      // The shell may have written meanwhile, even switched screens: all of
      // it is in the emulator and comes out in the repaint.
      PopUpTerminal term{host.ttyIn, host.ttyOut, host.master, &host.feeder, &host.scan, &host.emu};
      if (RunPopUp(term, state.fileName, state.hotKey, state.currentScreen))
        WriteAll(host.ttyOut, ScreenBack(host));
      host.matcher.pending.clear();
      continue;
    }
    if (!host.matcher.pending.empty() && now - host.pendingSinceMs >= kHeldBackMs)
      host.toShell += FlushHotKey(host.matcher);

    std::vector<pollfd> fds;
    fds.push_back({host.signalFd, POLLIN, 0});
    fds.push_back({host.master, static_cast<short>(POLLIN | (host.toShell.empty() ? 0 : POLLOUT)), 0});
    fds.push_back({host.ttyIn, static_cast<short>(POLLIN | (host.toTerminal.empty() ? 0 : POLLOUT)), 0});
    fds.push_back({host.listenFd, POLLIN, 0});
    for (const ResidentClient& c : host.clients) fds.push_back({c.fd, POLLIN, 0});

    int timeout = -1;
    if (host.requested) timeout = kQuietMs;
    if (!host.matcher.pending.empty()) timeout = kHeldBackMs;
    if (ending) timeout = 100;
    int ready = poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno != EINTR) break;
    if (ready == 0 && ending) break;
    if (ending && !(fds[1].revents & POLLIN) && host.shellExited) break;
    if (ready <= 0) continue;

    if (fds[0].revents & POLLIN) ServeSignals(host, ending);
    if (fds[1].revents & POLLIN) {
      ssize_t n = read(host.master, buf, sizeof buf);
      if (n > 0) ShellOutput(host, buf, static_cast<size_t>(n));
      else if (n == 0 || (errno != EAGAIN && errno != EINTR)) shellGone = true;
    } else if (fds[1].revents & (POLLHUP | POLLERR)) {
      shellGone = true;
    }
    if (fds[1].revents & POLLOUT) WriteSome(host.master, host.toShell);
    if (fds[2].revents & POLLIN) {
      ssize_t n = read(host.ttyIn, buf, sizeof buf);
      if (n > 0) TerminalInput(host, state, buf, static_cast<size_t>(n));
      else if (n == 0 || (errno != EAGAIN && errno != EINTR)) terminalGone = true;
    } else if (fds[2].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      terminalGone = true;
    }
    // With the terminal gone nothing can be shown or typed any more: a dead
    // descriptor polls ready at once, so staying would only spin.
    if (terminalGone) break;
    if (!host.toTerminal.empty()) WriteSome(host.ttyOut, host.toTerminal);
    if (!host.toShell.empty()) WriteSome(host.master, host.toShell);
    if (host.listenFd >= 0 && (fds[3].revents & POLLIN)) {
      ResidentClient c = AcceptClient(host.listenFd);
      if (c.fd >= 0) host.clients.push_back(c);
    }
    for (size_t i = 0; i < host.clients.size(); ++i) {
      if (4 + i < fds.size() && fds[4 + i].revents) ServeClient(host, state, host.clients[i]);
    }
    std::erase_if(host.clients, [](const ResidentClient& c) { return c.fd < 0; });
  }
  if (!terminalGone) {
    // What the shell wrote last still goes out.
    WriteAll(host.ttyOut, host.toTerminal);
    RestoreTerminal(host);
  }
  if (!host.shellExited) host.exitStatus = ReapShell(host, shellGone);
  if (host.listenFd >= 0) {
    close(host.listenFd);
    unlink(host.socketPath.c_str());
  }
  FeederStop(host.feeder);
  EmulatorClose(host.emu);
  return host.exitStatus;
}
