// The editor on a fresh library over a recording headless front end: the
// starting point of most editor tests.
#pragma once

#include <gtest/gtest.h>

#include "editor/screen_library.h"
#include "tests/recording_frontend.h"

struct EditorFixture : ::testing::Test {
  RecordingFrontend fe;
  Console con;
  Editor ed{con};

  void SetUp() override {
    ConsoleInit(con, &fe);
    InitLibrary(ed);
  }
  // Screens 1..count, full size, with screen 1 current.
  void FullScreens(int count) {
    ed.screenCount = count;
    for (int s = 1; s <= count; ++s) ed.screens[static_cast<size_t>(s)].size = SizeWord(25, 80);
  }
  void At(int row, int col) {
    ed.cursorRow = row;
    ed.cursorCol = col;
  }
};

// Fills the display so that every cell differs from its neighbours in
// character and attribute: any cell a command fails to put back shows.
inline void FillWithPattern(Console& con) {
  for (int r = 1; r <= con.rows; ++r)
    for (int c = 1; c <= con.cols; ++c)
      PutCell(con, r, c, static_cast<uint8_t>('A' + (r * 7 + c) % 26),
              static_cast<uint8_t>(1 + (r + c) % 14));
}
