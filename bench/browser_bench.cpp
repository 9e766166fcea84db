// The ASCII text browser on a 1 MB and a 50 MB text file: End then Home,
// timed, with the file reads, the bytes the browser holds and the process's
// resident memory. Time and memory should stay flat as the file grows: at
// most two blocks are held and End goes to the block that ends the file.
// The first End and Home read their blocks from the file; the later ones
// find them in the two-block cache.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "common/headless_frontend.h"
#include "editor/text_browser.h"

namespace {

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Lines of 0 to 79 characters, CR LF and LF ends mixed, up to the size.
void WriteText(const std::string& path, long long bytes) {
  std::ofstream out(path, std::ios::binary);
  std::string chunk;
  long long written = 0;
  for (long n = 1; written < bytes; ++n) {
    chunk.assign(static_cast<size_t>(n * 37 % 80), static_cast<char>('a' + n % 26));
    chunk += (n % 3 == 0) ? "\r\n" : "\n";
    out << chunk;
    written += static_cast<long long>(chunk.size());
  }
}

double Millis(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Result {
  double startMs = 0, firstEndMs = 0, firstHomeMs = 0, endMs = 0, homeMs = 0;
  int reads = 0;
  size_t held = 0;
  long residentKb = 0;
};

Result Run(const std::string& path, int rounds) {
  HeadlessFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  Files files;
  TextBrowser b;
  Result r;
  auto t0 = std::chrono::steady_clock::now();
  if (BrowserStart(b, con, files, 7, path) != kBrowseGoOn) std::fprintf(stderr, "start failed\n");
  r.startMs = Millis(std::chrono::steady_clock::now() - t0);
  for (int i = 0; i < rounds; ++i) {
    auto t1 = std::chrono::steady_clock::now();
    if (BrowserKey(b, kKeyEnd) != kBrowseGoOn) std::fprintf(stderr, "End failed\n");
    auto t2 = std::chrono::steady_clock::now();
    if (BrowserKey(b, kKeyHome) != kBrowseGoOn) std::fprintf(stderr, "Home failed\n");
    auto t3 = std::chrono::steady_clock::now();
    if (i == 0) {  // the blocks are read from the file
      r.firstEndMs = Millis(t2 - t1);
      r.firstHomeMs = Millis(t3 - t2);
    }
    r.endMs += Millis(t2 - t1) / rounds;
    r.homeMs += Millis(t3 - t2) / rounds;
    r.held = std::max(r.held, BrowserHeldBytes(b));
  }
  r.reads = b.blockReads;
  r.residentKb = ResidentKb();
  return r;
}

}  // namespace

int main() {
  const int kRounds = 200;
  const std::string small = "/tmp/browser-bench-" + std::to_string(getpid()) + "-1mb.txt";
  const std::string large = "/tmp/browser-bench-" + std::to_string(getpid()) + "-50mb.txt";
  WriteText(small, 1LL << 20);
  WriteText(large, 50LL << 20);
  Result s = Run(small, kRounds);
  Result l = Run(large, kRounds);
  std::printf("text browser, End then Home, %d rounds each (times are per key)\n", kRounds);
  std::printf("%-6s %9s %10s %11s %9s %10s %6s %11s %12s\n", "file", "start ms", "1st End ms",
              "1st Home ms", "End ms", "Home ms", "reads", "held bytes", "resident KB");
  for (const auto& [name, r] : {std::pair{"1 MB", s}, std::pair{"50 MB", l}})
    std::printf("%-6s %9.3f %10.3f %11.3f %9.4f %10.4f %6d %11zu %12ld\n", name, r.startMs,
                r.firstEndMs, r.firstHomeMs, r.endMs, r.homeMs, r.reads, r.held, r.residentKb);
  std::printf("50 MB / 1 MB: End %.2fx, Home %.2fx, held bytes %.2fx\n", l.endMs / s.endMs,
              l.homeMs / s.homeMs, static_cast<double>(l.held) / static_cast<double>(s.held));
  std::remove(small.c_str());
  std::remove(large.c_str());
  return 0;
}
