// A stock xterm on a private X server (Xvfb) for end-to-end tests: start a
// command in it, press keys as a user would (xdotool, through the X server's
// test extension, so xterm takes them as real key presses), and look at the
// window's pixels. The server picks a free display number itself, so tests
// in parallel processes never meet; both go when the session goes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace e2e {

// Starts a program in the background with extra environment entries; the
// pid, or -1. Its standard output goes to outFd when that is not -1.
inline pid_t SpawnProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                          int outFd = -1) {
  SpawnVectors v(argv, extraEnv);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, v.args[0], &actions, nullptr, v.args.data(), v.envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// A window's pixels as 0xRRGGBB.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  int Count(const std::function<bool(int r, int g, int b)>& is) const {
    int n = 0;
    for (uint32_t p : pixels)
      if (is(static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255), static_cast<int>(p & 255))) ++n;
    return n;
  }
};

// Reads xwd's dump of a 24- or 32-bit TrueColor window; an empty picture
// for anything else.
inline Picture ParseXwd(const std::string& d) {
  Picture pic;
  auto word = [&](size_t i) {
    if (d.size() < (i + 1) * 4) return 0u;
    const auto* b = reinterpret_cast<const unsigned char*>(d.data()) + i * 4;
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
           static_cast<uint32_t>(b[2]) << 8 | b[3];
  };
  const uint32_t headerSize = word(0), width = word(4), height = word(5), byteOrder = word(7),
                 bitsPerPixel = word(11), bytesPerLine = word(12), colours = word(19);
  if (bitsPerPixel != 32 || width == 0 || height == 0) return pic;
  const size_t start = headerSize + static_cast<size_t>(colours) * 12;
  if (d.size() < start + static_cast<size_t>(bytesPerLine) * height) return pic;
  pic.width = static_cast<int>(width);
  pic.height = static_cast<int>(height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const auto* b = reinterpret_cast<const unsigned char*>(d.data()) + start + y * bytesPerLine + x * 4;
      uint32_t v = byteOrder == 0 ? (b[3] << 24 | b[2] << 16 | b[1] << 8 | b[0])
                                  : (static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]);
      pic.pixels.push_back(v & 0xFFFFFF);
    }
  return pic;
}

class XtermSession {
 public:
  XtermSession() = default;
  ~XtermSession() {
    Stop(xterm_);
    Stop(server_);
  }
  XtermSession(const XtermSession&) = delete;
  XtermSession& operator=(const XtermSession&) = delete;

  // Starts the X server, then xterm (80 x 25, its stock settings, UTF-8)
  // running the shell command, and waits for its window.
  bool Start(const std::string& command) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    server_ = SpawnProgram({"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {},
                           fds[1]);
    close(fds[1]);
    std::string number;
    // Bounds only: with the whole suite starting at once (browsers, X
    // servers, tmux) a first start can take many seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server_ > 0 && number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd pfd = {fds[0], POLLIN, 0};
      if (poll(&pfd, 1, 100) <= 0) continue;
      char buf[32];
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) return false;
    display_ = ":" + number.substr(0, number.find('\n'));
    xterm_ = SpawnProgram({"env", "DISPLAY=" + display_, "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "xterm", "-geometry",
                           "80x25+0+0", "-e", "sh", "-c", command},
                          {});
    if (xterm_ <= 0) return false;
    return WaitUntil(
        [&] {
          window_ = X({"xdotool", "search", "--onlyvisible", "--class", "xterm"}).output;
          window_ = window_.substr(0, window_.find('\n'));
          return !window_.empty();
        },
        60000);
  }

  // A key as xdotool names it ("alt+j", "Return", "space"), pressed in the
  // window, which gets the keyboard focus first.
  void Key(const std::string& key) {
    X({"xdotool", "windowfocus", "--sync", window_});
    X({"xdotool", "key", key});
  }

  Picture Shot() { return ParseXwd(X({"xwd", "-silent", "-id", window_}).output); }

  bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 15000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (condition()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // Polls the window until its picture meets the condition.
  bool WaitForPicture(const std::function<bool(const Picture&)>& condition, int timeoutMs = 15000) {
    return WaitUntil([&] { return condition(Shot()); }, timeoutMs);
  }
  // Waits for xterm to end (its command has ended).
  bool WaitForExit(int timeoutMs = 15000) {
    return WaitUntil([&] {
      if (xterm_ <= 0) return true;
      int status = 0;
      if (waitpid(xterm_, &status, WNOHANG) != xterm_) return false;
      xterm_ = -1;
      return true;
    }, timeoutMs);
  }

 private:
  // env sets the display even where the test's own environment names one.
  CommandResult X(const std::vector<std::string>& argv) {
    std::vector<std::string> withDisplay = {"env", "DISPLAY=" + display_};
    withDisplay.insert(withDisplay.end(), argv.begin(), argv.end());
    return RunProgram(withDisplay);
  }
  static void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
  }

  pid_t server_ = -1;
  pid_t xterm_ = -1;
  std::string display_;
  std::string window_;
};

}  // namespace e2e
