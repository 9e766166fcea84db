// The help viewer: drawing the largest screen from its file, a hostile image
// of huge run counts (it must cost no more than a few rows), and following
// links back and forth.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/headless_frontend.h"
#include "common/help_viewer.h"
#include "tests/help_fixtures.h"

namespace {

// 80 by 50 with the attribute changing at every cell: the longest image.
FixtureScreen BusyScreen() {
  FixtureScreen s;
  s.height = 50;
  s.width = 80;
  std::vector<uint8_t> image;
  for (int i = 0; i < 50 * 80; ++i) {
    image.insert(image.end(), {255, static_cast<uint8_t>(1 + i % 2), static_cast<uint8_t>('A' + i % 26)});
  }
  s.rawImage = image;
  return s;
}

// Screen 1 of the file, display-only, once per iteration.
void ShowEachIteration(benchmark::State& state, const std::string& path, int rows) {
  HeadlessFrontend fe(rows, 80);
  Console con;
  ConsoleInit(con, &fe, rows, 80);
  Files files;
  for (auto _ : state) {
    int screen = 1;
    benchmark::DoNotOptimize(ViewHelp(con, files, EditorViewerHost(), path, screen, 0, 0, true));
  }
}

void BM_ShowLargestScreen(benchmark::State& state) {
  ShowEachIteration(state, WriteFixture("bench-busy.hlp", BuildHelpFile({BusyScreen()})), 50);
}
BENCHMARK(BM_ShowLargestScreen);

// 16383 run codes of count 0, 65536 cells each: over a billion cells named.
void BM_HugeRunCounts(benchmark::State& state) {
  FixtureScreen s;
  s.height = 25;
  s.width = 80;
  std::vector<uint8_t> image = {255, 7};
  while (image.size() + 4 <= 65535) image.insert(image.end(), {254, 0, 0, 'X'});
  s.rawImage = image;
  ShowEachIteration(state, WriteFixture("bench-runs.hlp", BuildHelpFile({s})), 25);
}
BENCHMARK(BM_HugeRunCounts);

// Two full screens linking to each other; each iteration follows 100 links.
void BM_FollowLinks(benchmark::State& state) {
  FixtureScreen a = BusyScreen(), b = BusyScreen();
  a.height = b.height = 25;
  a.rawImage->resize(25 * 80 * 3);
  b.rawImage->resize(25 * 80 * 3);
  a.links = {{1, 1, 5, 2}};
  b.links = {{1, 1, 5, 1}};
  std::string path = WriteFixture("bench-links.hlp", BuildHelpFile({a, b}));
  HeadlessFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  Files files;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) fe.Key(kKeyEnter);
    fe.Key(kKeyEsc);
    int screen = 1;
    benchmark::DoNotOptimize(ViewHelp(con, files, EditorViewerHost(), path, screen, 0, 0, false));
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_FollowLinks);

}  // namespace

BENCHMARK_MAIN();
