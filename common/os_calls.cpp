/*
 * Writes bytes out in full despite partial writes, and reads a clock that wall-clock changes
 * cannot move.
 */
#include "common/os_calls.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // Sleeps until the descriptor is writable, but at most 100 ms, then tries the write again.
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return;  // the terminal has gone
    }
  }
}

int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
