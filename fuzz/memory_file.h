// The fuzz input as a file the file layer can open: an anonymous memory file,
// reached by its /proc/self/fd path.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

struct MemoryFile {
  int fd = memfd_create("fuzz", 0);
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd); }
  void Fill(const uint8_t* data, size_t size) {
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) abort();
  }
};
