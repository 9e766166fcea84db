// What the end-to-end tests of the editor's commands share: a directory of
// their own for the files they make, and the editor started there past its
// title screen.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/e2e/tmux_session.h"

namespace e2e {

struct EditorEndToEnd : ::testing::Test {
  std::filesystem::path dir;

  void SetUp() override {
    char name[] = "/tmp/scribox_e2e.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
  }
  void TearDown() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  // Starts scribox in the directory and passes its title screen with Space.
  void StartEditor(TmuxSession& t) {
    ASSERT_TRUE(t.Start("cd " + ShellQuote(dir.string()) + " && exec " +
                        ShellQuote(BinaryPath("editor/scribox"))));
    ASSERT_TRUE(t.WaitUntil([](const std::string& s) { return !Blank(s); })) << t.Capture();
    t.SendKey("Space");
    ASSERT_TRUE(t.WaitUntil(Blank)) << t.Capture();
  }

  static void Keys(TmuxSession& t, const std::string& key, int n) {
    for (int i = 0; i < n; ++i) t.SendKey(key);
  }
};

}  // namespace e2e
