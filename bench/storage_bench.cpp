// A store in the middle of a help file of 10, 100 and 255 busy screens,
// against the floor for moving its tail: one copy of the whole file made
// durable with the same syncs as a store (the copy and the file each synced
// once, the directory twice, as a store syncs its journal, the journal's
// directory entry, the file and the journal's removal), and renamed into
// place. Also PgDn over unchanged screens, which should write nothing.
//
//   storage_bench [rounds per figure, default 21]
//
// Prints medians and the store/copy ratio for each file size.
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/headless_frontend.h"
#include "editor/help_file_storage.h"
#include "editor/screen_commands.h"
#include "editor/screen_library.h"

namespace {

// Every cell's attribute differs from the last: the largest packed image.
void PaintBusyScreen(Console& con, int seed) {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      PutCell(con, r, c, static_cast<uint8_t>('A' + (r + c + seed) % 26),
              static_cast<uint8_t>(1 + (r * 80 + c + seed) % 2));
}

struct TempDir {
  std::filesystem::path dir;
  TempDir() {
    char name[] = "/tmp/scribox_bench.XXXXXX";
    dir = mkdtemp(name);
  }
  ~TempDir() { std::filesystem::remove_all(dir); }
};

// Builds the file through the editor itself: one store per busy screen.
void BuildFile(Editor& ed, const std::string& path, int screens) {
  InitLibrary(ed);
  ed.screenCount = 1;
  ed.screens[1].size = SizeWord(25, 80);
  PaintBusyScreen(ed.con, 0);
  ed.changed = true;
  Rect r = ImageRect(ed, 1);
  std::vector<uint8_t> data = PackImage(ed.con, r.top, r.left, r.bottom, r.right);
  ed.screens[1].imageLength = static_cast<uint16_t>(data.size());
  SaveHelpFileTo(ed, path, data);
  for (int s = 2; s <= screens; ++s) {
    AddScreen(ed);
    ed.current = s;
    PaintBusyScreen(ed.con, s);
    ed.changed = true;
    StoreScreen(ed, s);
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Counts the syncs (of files and of directories) a piece of work makes, so
// that the floor is seen to make as many as a store.
void CountSyncs(Files& files, int& syncs) {
  files.fault = [&syncs](FileOp op) {
    if (op == FileOp::kSync) ++syncs;
    return 0;
  };
}

// The floor: the whole file copied, synced and renamed into place. The buffer
// is the caller's, made once, so that the floor is not slowed by making it.
void CopyOnce(const std::string& path, const std::string& temp, std::vector<uint8_t>& buf,
              int& syncs) {
  Files files;
  CountSyncs(files, syncs);
  int from = OpenFile(files, path, OpenMode::kRead);
  int to = CreateFile(files, temp);
  for (long got; (got = ReadFile(files, from, buf.data(), static_cast<long>(buf.size()))) > 0;)
    WriteFile(files, to, buf.data(), got);
  SetFileErrorNumber(files, 0);
  SyncFile(files, to);
  SyncDirectoryOf(files, temp);
  RenameFile(files, temp, path);
  SyncDirectoryOf(files, path);
  SyncFile(files, from);
  CloseFile(files, to);
  CloseFile(files, from);
}

struct Figures {
  int screens = 0;
  double fileBytes = 0, store = 0, copy = 0, unchangedPages = 0;
  int storeSyncs = 0, copySyncs = 0;  // per round
};

Figures Measure(int screens, int rounds) {
  HeadlessFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  Editor ed{con};
  TempDir tmp;
  const std::string path = (tmp.dir / "full.hlp").string();
  BuildFile(ed, path, screens);
  Figures f;
  f.screens = screens;
  f.fileBytes = static_cast<double>(std::filesystem::file_size(path));

  const int middle = (screens + 1) / 2;
  ed.current = middle;
  LoadScreen(ed, middle);
  std::vector<double> store, copy, pages;
  std::vector<uint8_t> buf(1 << 20);
  CountSyncs(ed.files, f.storeSyncs);
  for (int round = 0; round < rounds; ++round) {
    // Alternately grow and shrink the screen, so that the tail moves.
    PrintAt(ed.con, round % 2 ? "          " : "AbAbAbAbAb", 1, 1, 7);
    ed.changed = true;
    auto start = std::chrono::steady_clock::now();
    if (!StoreScreen(ed, middle)) fprintf(stderr, "store failed\n");
    store.push_back(MillisecondsSince(start));

    start = std::chrono::steady_clock::now();
    CopyOnce(path, (tmp.dir / "copy.hlp").string(), buf, f.copySyncs);
    copy.push_back(MillisecondsSince(start));
    // The copy took the file's place: the editor takes it as the file.
    NoteHelpFile(ed);
  }
  ed.files.fault = nullptr;
  f.storeSyncs /= rounds;
  f.copySyncs /= rounds;
  // PgDn and PgUp over unchanged screens: a store that finds nothing to
  // write, and a load.
  for (int round = 0; round < rounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    if (round % 2) PreviousScreen(ed); else NextScreen(ed);
    pages.push_back(MillisecondsSince(start));
  }
  f.store = Median(store);
  f.copy = Median(copy);
  f.unchangedPages = Median(pages);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
  printf("%8s %12s %12s %12s %10s %18s %12s\n", "screens", "file bytes", "store ms", "copy ms",
         "store/copy", "unchanged PgDn ms", "syncs s/c");
  bool sameSyncs = true;
  for (int screens : {10, 100, 255}) {
    Figures f = Measure(screens, rounds);
    printf("%8d %12.0f %12.3f %12.3f %10.2f %18.3f %9d/%d\n", f.screens, f.fileBytes, f.store,
           f.copy, f.store / f.copy, f.unchangedPages, f.storeSyncs, f.copySyncs);
    sameSyncs = sameSyncs && f.storeSyncs == f.copySyncs;
  }
  printf("(medians of %d rounds; store: journalled in place; copy: the whole file copied,\n"
         " synced, renamed into place; syncs s/c: fsyncs of files and directories per\n"
         " store and per copy)\n",
         rounds);
  if (!sameSyncs) printf("warning: the copy does not make as many syncs as the store\n");
  return 0;
}
