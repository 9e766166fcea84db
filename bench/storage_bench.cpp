// A store in the middle of a full 255-screen help file against copying that
// file once, the floor for moving its tail. Both make the result durable
// (fsync), as a store does.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/headless_frontend.h"
#include "editor/help_file_storage.h"
#include "editor/screen_library.h"

namespace {

constexpr int kMiddle = 128;

// Every cell's attribute differs from the last: the largest packed image.
void PaintBusyScreen(Console& con, int seed) {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      PutCell(con, r, c, static_cast<uint8_t>('A' + (r + c + seed) % 26),
              static_cast<uint8_t>(1 + (r * 80 + c + seed) % 2));
}

struct FullFile {
  std::filesystem::path dir;
  std::string path;
  FullFile() {
    char name[] = "/tmp/scribox_bench.XXXXXX";
    dir = mkdtemp(name);
    path = (dir / "full.hlp").string();
  }
  ~FullFile() { std::filesystem::remove_all(dir); }
};

// Builds the file through the editor itself: 255 stores of busy screens.
void BuildFullFile(Editor& ed, const std::string& path) {
  InitLibrary(ed);
  ed.screenCount = 1;
  ed.screens[1].size = SizeWord(25, 80);
  PaintBusyScreen(ed.con, 0);
  ed.changed = true;
  Rect r = ImageRect(ed, 1);
  std::vector<uint8_t> data = PackImage(ed.con, r.top, r.left, r.bottom, r.right);
  ed.screens[1].imageLength = static_cast<uint16_t>(data.size());
  SaveHelpFileTo(ed, path, data);
  for (int s = 2; s <= kMaxScreens; ++s) {
    AddScreen(ed);
    PaintBusyScreen(ed.con, s);
    ed.changed = true;
    StoreScreen(ed, s);
  }
}

// An editor with the full file open.
struct FullEditor {
  HeadlessFrontend fe;
  Console con;
  Editor ed{con};
  FullFile file;
  FullEditor() {
    ConsoleInit(con, &fe);
    BuildFullFile(ed, file.path);
  }
  double FileBytes() const { return static_cast<double>(std::filesystem::file_size(file.path)); }
};

void BM_StoreMiddleScreen(benchmark::State& state) {
  FullEditor full;
  Editor& ed = full.ed;
  ed.current = kMiddle;
  LoadScreen(ed, kMiddle);
  int round = 0;
  for (auto _ : state) {
    // Alternately grow and shrink the screen, so that the tail moves.
    PrintAt(ed.con, round++ % 2 ? "          " : "AbAbAbAbAb", 1, 1, 7);
    ed.changed = true;
    if (!StoreScreen(ed, kMiddle)) state.SkipWithError("store failed");
  }
  state.counters["file_bytes"] = full.FileBytes();
}

void BM_CopyFileOnce(benchmark::State& state) {
  FullEditor full;
  const std::string copy = (full.file.dir / "copy.hlp").string();
  std::vector<uint8_t> buf(static_cast<size_t>(kMoveChunkBytes));
  Files files;
  for (auto _ : state) {
    int from = OpenFile(files, full.file.path, OpenMode::kRead);
    int to = CreateFile(files, copy);
    for (long got; (got = ReadFile(files, from, buf.data(), kMoveChunkBytes)) > 0;)
      WriteFile(files, to, buf.data(), got);
    SyncFile(files, to);
    CloseFile(files, to);
    CloseFile(files, from);
  }
  state.counters["file_bytes"] = full.FileBytes();
}

BENCHMARK(BM_StoreMiddleScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFileOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
