// A directory in memory (tmpfs) for the targets that need whole file
// operations (create, rename, delete, a journal beside the file), made once
// per process and emptied for each input.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

struct MemoryDirectory {
  std::string dir;
  MemoryDirectory() {
    std::string pattern = std::filesystem::exists("/dev/shm") ? "/dev/shm/fuzz.XXXXXX"
                                                              : "/tmp/fuzz.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    dir = pattern;
  }
  ~MemoryDirectory() { std::filesystem::remove_all(dir); }
  // Empties the directory and writes one file; returns its path.
  std::string Fill(const std::string& name, const uint8_t* data, size_t size) {
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e);
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
  }
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};
