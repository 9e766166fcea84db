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
};
