// A tmux server on a private socket for end-to-end tests: start a program in
// a detached pane of a given size, type at it, read the pane back (text or
// with colours), wait for what should appear, see how the program ended.
// Each session has its own server, killed when the session goes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace e2e {

// A program built by this tree, e.g. BinaryPath("editor/scribox").
inline std::string BinaryPath(const std::string& relative) {
  return std::string(TEST_BINARY_DIR) + "/" + relative;
}

inline std::string SourcePath(const std::string& relative) {
  return std::string(TEST_SOURCE_DIR) + "/" + relative;
}

// Quotes a word for sh.
inline std::string ShellQuote(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// Display column (1-based) where text starts on a captured row, counting
// UTF-8 characters; 0 when it is not there.
inline int ColumnOf(const std::string& line, const std::string& text) {
  size_t at = line.find(text);
  if (at == std::string::npos) return 0;
  int col = 1;
  for (size_t i = 0; i < at; ++i)
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
  return col;
}

// A captured pane with nothing on it.
inline bool Blank(const std::string& screen) {
  return screen.find_first_not_of(" \n") == std::string::npos;
}

struct CommandResult {
  int status = -1;  // exit status, -1 when it could not run
  std::string output;
};

// posix_spawn's argument and environment arrays: the test's environment
// without tmux's own variables, then the extra entries.
struct SpawnVectors {
  std::vector<std::string> env;
  std::vector<char*> args, envp;
  SpawnVectors(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "TMUX=", 5) != 0 && std::strncmp(*e, "TMUX_PANE=", 10) != 0) env.push_back(*e);
    for (const std::string& e : extraEnv) env.push_back(e);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
  }
};

// Runs a program with arguments (no shell), collecting its standard output.
inline CommandResult RunProgram(const std::vector<std::string>& argv,
                                const std::vector<std::string>& extraEnv = {}) {
  CommandResult result;
  // Close-on-exec, so that a tmux server started by the command does not
  // keep the pipe open (and the read below waiting) after the client ends.
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  SpawnVectors v(argv, extraEnv);
  char** const args = v.args.data();
  char** const envp = v.envp.data();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args, envp);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return result;
  }
  // Read until end of file, or until the program has ended and nothing more
  // is waiting (a daemon it started may still hold the pipe).
  char buf[4096];
  int status = 0;
  bool exited = false;
  for (;;) {
    pollfd pfd = {pipeFds[0], POLLIN, 0};
    int ready = poll(&pfd, 1, exited ? 0 : 50);
    if (ready > 0) {
      ssize_t n = read(pipeFds[0], buf, sizeof buf);
      if (n > 0) {
        result.output.append(buf, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      break;  // end of file
    }
    if (ready < 0 && errno == EINTR) continue;
    if (exited) break;
    exited = waitpid(pid, &status, WNOHANG) == pid;
  }
  close(pipeFds[0]);
  if (!exited)
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// For POPVIEW in a pane. It ends when its terminal goes away, as these tests
// end it; under the leak checker the hang-up's SIGCONT can then come just
// after the checker has stopped it to look, and the checker waits for ever
// (a process left spinning). Its leaks are checked by the tests that run its
// code headless.
inline const char kNoLeakCheckAtHangUp[] = "ASAN_OPTIONS=detect_leaks=0";

// Where tmux makes the socket of a server named with -L; the server leaves
// it behind when it is killed.
inline std::string TmuxSocketFile(const std::string& name) {
  const char* dir = std::getenv("TMUX_TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/tmux-" + std::to_string(getuid()) + "/" + name;
}

class TmuxSession {
 public:
  explicit TmuxSession(int cols = 80, int rows = 25) : cols_(cols), rows_(rows) {
    static std::atomic<int> counter{0};
    socket_ = "scribox-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
  }
  ~TmuxSession() {
    Tmux({"kill-server"});
    unlink(SocketFile().c_str());  // thousands of runs would leave thousands
    unlink(StatusPath().c_str());
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts a shell command (run by sh -c) in a new detached session, with
  // extra environment entries "NAME=value". The pane stays after the
  // command ends so that its screen and exit status can be read.
  bool Start(const std::string& command, const std::vector<std::string>& env = {},
             const std::string& terminal = "tmux-256color") {
    std::vector<std::string> args = {"set-option", "-g", "exit-empty", "off", ";",
                                     "set-option", "-g", "escape-time", "0", ";",
                                     "set-option", "-g", "remain-on-exit", "on", ";",
                                     "set-option", "-g", "default-terminal", terminal, ";",
                                     "new-session", "-d", "-s", "e2e", "-x", std::to_string(cols_),
                                     "-y", std::to_string(rows_)};
    std::vector<std::string> fullEnv = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    for (const std::string& e : env) fullEnv.push_back(e);
    for (const std::string& e : fullEnv) {
      args.push_back("-e");
      args.push_back(e);
    }
    // The command waits until the pane is set up, and runs in a shell of its
    // own whose status is written to a file: tmux does not always learn a
    // dead pane's status.
    args.push_back("tmux wait-for e2e-go; sh -c " + ShellQuote(command) + "; echo $? > " +
                   ShellQuote(StatusPath()));
    started_ = Tmux(args, true).status == 0;
    if (started_) {
      Tmux({"set-option", "-t", "e2e", "window-size", "manual"});
      Tmux({"wait-for", "-S", "e2e-go"});
    }
    return started_;
  }

  // Key names as tmux knows them ("Escape", "M-q", "Enter", "C-Left", "F9").
  // Esc with another key right behind it reads as Alt with that key (that is
  // how terminals send Alt): after Escape, wait for what it does first.
  void SendKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys", "-t", "e2e"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
  }
  void SendKey(const std::string& key) { SendKeys({key}); }
  // Text typed as it stands, no key names.
  void SendText(const std::string& text) { Tmux({"send-keys", "-t", "e2e", "-l", text}); }
  // Raw bytes, each given to the program as the terminal would send them.
  void SendBytes(const std::string& bytes) {
    std::vector<std::string> args = {"send-keys", "-t", "e2e", "-H"};
    static const char* hex = "0123456789abcdef";
    for (unsigned char c : bytes) args.push_back(std::string{hex[c >> 4], hex[c & 15]});
    Tmux(args);
  }

  // The pane's text, one line per row (trailing blanks trimmed by tmux).
  std::string Capture() { return Tmux({"capture-pane", "-p", "-t", "e2e"}).output; }
  // The same with SGR colour sequences (capture-pane -e).
  std::string CaptureWithColours() { return Tmux({"capture-pane", "-p", "-e", "-t", "e2e"}).output; }
  std::vector<std::string> Lines() { return SplitLines(Capture()); }
  std::vector<std::string> LinesWithColours() { return SplitLines(CaptureWithColours()); }
  // One row (1-based) of the pane, "" past the end.
  std::string Row(int row) {
    std::vector<std::string> lines = Lines();
    return row >= 1 && row <= static_cast<int>(lines.size()) ? lines[row - 1] : "";
  }

  // Polls the pane until the condition holds or the time is up.
  bool WaitUntil(const std::function<bool(const std::string& screen)>& condition, int timeoutMs = 15000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (condition(Capture())) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Sends a key and waits until text stands at (row, col) of the pane, for a
  // key whose effect must show before the next one goes (block marking drops
  // keys typed ahead).
  bool SendKeyUntilAt(const std::string& key, const std::string& text, int row, int col) {
    SendKey(key);
    return WaitUntil([&](const std::string&) { return ColumnOf(Row(row), text) == col; });
  }
  bool WaitForText(const std::string& text, int timeoutMs = 15000) {
    return WaitUntil([&](const std::string& s) { return s.find(text) != std::string::npos; }, timeoutMs);
  }
  bool WaitForTextGone(const std::string& text, int timeoutMs = 15000) {
    return WaitUntil([&](const std::string& s) { return s.find(text) == std::string::npos; }, timeoutMs);
  }

  // Whether the command has ended, and its exit status once it has.
  bool PaneDead() { return Format("#{pane_dead}") == "1"; }
  // Exit status, 128 + the signal for a program killed by one, -1 while it runs.
  int ExitStatus() {
    if (FILE* f = std::fopen(StatusPath().c_str(), "r")) {
      int status = -1;
      int got = std::fscanf(f, "%d", &status);
      std::fclose(f);
      if (got == 1) return status;
    }
    std::string s = Format("#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}");
    size_t first = s.find(':'), second = s.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos || s.substr(0, first) != "1") return -1;
    std::string status = s.substr(first + 1, second - first - 1), sig = s.substr(second + 1);
    if (!status.empty()) return std::atoi(status.c_str());
    if (!sig.empty() && std::atoi(sig.c_str()) > 0) return 128 + std::atoi(sig.c_str());
    return -1;
  }
  // Waits until the command has ended and its status is known.
  bool WaitForExit(int timeoutMs = 60000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (PaneDead() && ExitStatus() >= 0) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // The process id of the shell in the pane; the command's processes are in
  // its session (pgrep -s).
  int PanePid() { return std::atoi(Format("#{pane_pid}").c_str()); }
  // Cursor position, 1-based.
  std::pair<int, int> Cursor() {
    std::string s = Format("#{cursor_y} #{cursor_x}");
    int y = 0, x = 0;
    if (std::sscanf(s.c_str(), "%d %d", &y, &x) != 2) return {0, 0};
    return {y + 1, x + 1};
  }
  void Resize(int cols, int rows) {
    cols_ = cols;
    rows_ = rows;
    Tmux({"resize-window", "-t", "e2e", "-x", std::to_string(cols), "-y", std::to_string(rows)});
  }

  std::string Format(const std::string& format) {
    std::string out = Tmux({"display-message", "-p", "-t", "e2e", format}).output;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }

  // Any tmux command on this session's server.
  CommandResult Tmux(const std::vector<std::string>& args, bool starting = false) {
    if (!starting && !started_) return CommandResult{};
    std::vector<std::string> argv = {"tmux", "-u", "-L", socket_, "-f", "/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
  }

  const std::string& SocketName() const { return socket_; }
  std::string StatusPath() const { return "/tmp/" + socket_ + ".status"; }
  std::string SocketFile() const { return TmuxSocketFile(socket_); }

 private:
  static std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }

  std::string socket_;
  int cols_, rows_;
  bool started_ = false;
};

}  // namespace e2e
