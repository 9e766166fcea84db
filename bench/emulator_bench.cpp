// The shell's screen emulator on its own: a 45 MB flood of text lines, in the
// 64 KB pieces the relay reads, as MB/s (the emulator must stay far ahead of
// any terminal). Once as it runs, once giving libvterm every byte.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "resident/screen_emulator.h"

namespace {

// What `yes` makes, each line feed after a carriage return as the terminal
// driver passes it on.
const std::string& Flood() {
  static const std::string flood = [] {
    const std::string line = "numbered lines of a flood of output, the quick brown fox\r\n";
    std::string bytes;
    bytes.reserve(45000000 + line.size());
    while (bytes.size() < 45000000) bytes += line;
    bytes.resize(45000000);
    return bytes;
  }();
  return flood;
}

void FeedFlood(benchmark::State& state, bool cut, size_t megabytes) {
  const std::string& flood = Flood();
  size_t length = std::min(flood.size(), megabytes * 1000000);
  for (auto _ : state) {
    ScreenEmulator emu;
    EmulatorOpen(emu, 25, 80);
    emu.cutText = cut;
    for (size_t at = 0; at < length; at += 65536)
      EmulatorFeed(emu, flood.data() + at, std::min<size_t>(65536, length - at));
    benchmark::DoNotOptimize(EmulatorCursor(emu));
    EmulatorClose(emu);
  }
  state.counters["MB"] = benchmark::Counter(static_cast<double>(length) / 1e6 * static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate);
}

void BM_EmulatorFlood45MB(benchmark::State& state) { FeedFlood(state, true, 45); }
BENCHMARK(BM_EmulatorFlood45MB)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// libvterm with every byte, for comparison: a smaller flood, as it is slow.
void BM_EmulatorFlood4MBUncut(benchmark::State& state) { FeedFlood(state, false, 4); }
BENCHMARK(BM_EmulatorFlood4MBUncut)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
