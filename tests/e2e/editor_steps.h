// What the end-to-end tests of the editor's commands share: a directory of
// their own for the files they make, and the editor started there past its
// title screen.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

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

  // A new help file saved as name: the first screen holds its first text,
  // each further text a screen added with Alt+N; ends on the last of them.
  static void NewFileOfScreens(TmuxSession& t, const std::string& name,
                               const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) {
      t.SendText(texts[i]);
      ASSERT_TRUE(t.WaitForText(texts[i])) << t.Capture();
      if (i + 1 == texts.size()) break;
      t.SendKey("M-n");
      if (i == 0) {
        ASSERT_TRUE(t.WaitForText("Name of screen file to save?")) << t.Capture();
        t.SendText(name);
        t.SendKey("Enter");
      }
      ASSERT_TRUE(t.WaitUntil(Blank)) << t.Capture();
    }
  }

  // Writes " Next " on row 8 and links "Next" to the first screen the picker
  // offers; returns once the markers stand in columns 1 and 6.
  static void LinkNextOnRow8(TmuxSession& t) {
    t.SendKey("C-Home");
    Keys(t, "Down", 7);
    t.SendText(" Next ");
    t.SendKey("Home");
    t.SendKey("M-h");
    Keys(t, "Right", 3);
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitForText("select a screen to link with")) << t.Capture();
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) {
      return ColumnOf(t.Row(8), "\u25c4Next\u25ba") == 1;
    })) << t.Capture();
  }
};

}  // namespace e2e
