// An editor on the recording front end, working in a temporary directory
// that is the current directory for the test, with help file fixtures.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/help_file_storage.h"
#include "editor/screen_library.h"
#include "tests/help_fixtures.h"
#include "tests/recording_frontend.h"

using Bytes = std::vector<uint8_t>;

inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct EditorInTempDir : ::testing::Test {
  std::filesystem::path dir;
  std::filesystem::path before;
  RecordingFrontend fe{25, 80};
  Console con;
  Editor ed{con};

  void SetUp() override {
    char name[] = "/tmp/scribox_storage.XXXXXX";
    dir = mkdtemp(name);
    before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    ConsoleInit(con, &fe);
    InitLibrary(ed);
    ed.ownHelpFile = "/nonexistent/SCRIBOX.HLP";
  }
  void TearDown() override {
    std::filesystem::current_path(before);
    std::filesystem::remove_all(dir);
  }
  // A fresh editor as at the start of the main loop with no file.
  void StartUnnamed() {
    ed.screenCount = 1;
    ed.current = 1;
    ed.screens[1].size = SizeWord(con.rows, ed.width);
  }
  // Writes the fixture as name and opens it with screen 1 loaded.
  void OpenFixture(const std::string& name, const std::vector<FixtureScreen>& screens) {
    WriteBytes(dir / name, BuildHelpFile(screens));
    ASSERT_TRUE(OpenHelpFile(ed, name));
    ed.current = 1;
    ASSERT_TRUE(LoadScreen(ed, 1));
    ed.changed = false;
  }
  // Replaces the display with a full screen showing text on its first row.
  void Paint(const std::string& text) {
    ClearEditArea(ed);
    PrintAt(con, text, 1, 1, 7);
    ed.changed = true;
  }
  // Names of the files left in the directory, sorted.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

inline FixtureScreen Full(const std::string& text, const std::string& title = "",
                          std::vector<LinkEntry> links = {}) {
  FixtureScreen s = TextScreen(25, 80, {text}, std::move(links));
  s.title = title;
  return s;
}
