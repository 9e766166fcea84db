// What a hang-up keeps: the copy beside the help file holds the screen being
// edited as a store would have written it, and the file itself is untouched.
#include "editor/recovery.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/window_stack.h"
#include "tests/storage_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Recovery : EditorInTempDir {
  std::vector<FixtureScreen> three = {Full("one", "First"), Full("two", "Second"),
                                      Full("three", "Third")};

  // Screen s of the file open in ed, edited: its first row says text.
  void EditScreen(int s, const std::string& text) {
    ed.current = s;
    ASSERT_TRUE(LoadScreen(ed, s));
    Paint(text);
  }

  bool ShownAnywhere(const std::string& text) const {
    for (int row = 1; row <= 25; ++row)
      if (AnyFrameShows(fe.frames, row, text)) return true;
    return false;
  }
};

// The bytes a store of the same edit writes into a copy of the file.
Bytes StoredBytes(const std::vector<FixtureScreen>& screens, int s, const std::string& text,
                  const std::string& name) {
  RecordingFrontend fe2{25, 80};
  Console con2;
  ConsoleInit(con2, &fe2);
  Editor ed2{con2};
  InitLibrary(ed2);
  WriteBytes(name, BuildHelpFile(screens));
  EXPECT_TRUE(OpenHelpFile(ed2, name));
  ed2.current = s;
  EXPECT_TRUE(LoadScreen(ed2, s));
  ClearEditArea(ed2);
  PrintAt(con2, text, 1, 1, 7);
  ed2.changed = true;
  EXPECT_TRUE(StoreScreen(ed2, s));
  return ReadBytes(name);
}

TEST_F(Recovery, TheCopyHoldsTheScreenAsTheMainLoopLastHadItAndTheFileIsUntouched) {
  OpenFixture("guide.hlp", three);
  const Bytes original = ReadBytes(dir / "guide.hlp");
  EditScreen(2, "edited here");
  NoteSettledDocument(ed);
  // The end comes while a dialog covers the screen.
  OpenWindow(ed, 5, 5, 12, 60, kDialogAttr, kDialogAttr);
  PrintAt(con, "a dialog", 6, 6, kDialogAttr);

  ASSERT_TRUE(KeepUnsavedWork(ed));
  EXPECT_EQ(ReadBytes(dir / "guide.hlp"), original);
  EXPECT_EQ(ReadBytes(dir / "guide.hlp.save"), StoredBytes(three, 2, "edited here", "reference.hlp"));
}

TEST_F(Recovery, ANewScreenNotYetInTheFileIsKeptAsTheLastOne) {
  OpenFixture("guide.hlp", three);
  AddScreen(ed);
  ed.screens[4].title.fill(' ');
  Paint("a fourth");
  NoteSettledDocument(ed);
  ASSERT_TRUE(KeepUnsavedWork(ed));

  RecordingFrontend fe2{25, 80};
  Console con2;
  ConsoleInit(con2, &fe2);
  Editor kept{con2};
  InitLibrary(kept);
  ASSERT_EQ(ReadHelpFileTable(kept, "guide.hlp.save"), TableRead::kRead);
  ASSERT_EQ(kept.screenCount, 4);
  kept.helpFileName = "guide.hlp.save";
  kept.current = 4;
  ASSERT_TRUE(LoadScreen(kept, 4));
  std::string row(8, ' ');
  ReadScreenText(con2, 1, 1, row);
  EXPECT_EQ(row, "a fourth");
}

TEST_F(Recovery, AnUnnamedScreenGoesToScriboxSaveInTheWorkingDirectory) {
  StartUnnamed();
  Paint("draft");
  NoteSettledDocument(ed);
  ASSERT_TRUE(KeepUnsavedWork(ed));
  ASSERT_EQ(Listing(), std::vector<std::string>{"scribox.save"});
  EXPECT_EQ(ReadBytes(dir / "scribox.save"), BuildHelpFile({Full("draft")}));
}

TEST_F(Recovery, NothingIsWrittenWithoutUnsavedChanges) {
  OpenFixture("guide.hlp", three);
  // Not yet noted by the main loop, then noted unchanged.
  EXPECT_FALSE(KeepUnsavedWork(ed));
  NoteSettledDocument(ed);
  Paint("changed after the main loop waited");  // a command cut short
  EXPECT_FALSE(KeepUnsavedWork(ed));
  EXPECT_EQ(Listing(), std::vector<std::string>{"guide.hlp"});
}

TEST_F(Recovery, ANameLeadingToTheHelpFileIsReplacedNotWrittenThrough) {
  OpenFixture("guide.hlp", three);
  const Bytes original = ReadBytes(dir / "guide.hlp");
  fs::create_symlink("guide.hlp", dir / "guide.hlp.save");
  EditScreen(1, "kept apart");
  NoteSettledDocument(ed);
  ASSERT_TRUE(KeepUnsavedWork(ed));
  EXPECT_EQ(ReadBytes(dir / "guide.hlp"), original);
  EXPECT_FALSE(fs::is_symlink(dir / "guide.hlp.save"));
  EXPECT_NE(ReadBytes(dir / "guide.hlp.save"), original);
}

TEST_F(Recovery, AFailedCopyLeavesNothingBehind) {
  OpenFixture("guide.hlp", three);
  EditScreen(3, "lost");
  NoteSettledDocument(ed);
  fs::remove(dir / "guide.hlp");  // the file went away meanwhile
  EXPECT_FALSE(KeepUnsavedWork(ed));
  EXPECT_TRUE(Listing().empty());
}

TEST_F(Recovery, OpeningAFileWithANewerCopyBesideItSaysSo) {
  struct Case {
    const char* name;
    int copyAgeSeconds;  // relative to the help file
    bool told;
  };
  const Case cases[] = {{"newer copy", 60, true}, {"older copy", -60, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir / "guide.hlp", BuildHelpFile(three));
    WriteBytes(dir / "guide.hlp.save", BuildHelpFile(three));
    auto when = fs::last_write_time(dir / "guide.hlp");
    fs::last_write_time(dir / "guide.hlp.save", when + std::chrono::seconds(c.copyAgeSeconds));
    fe.frames.clear();
    fe.Key(kKeyEnter);  // for the message box
    ASSERT_TRUE(OpenHelpFile(ed, "guide.hlp"));
    EXPECT_EQ(ShownAnywhere("Unsaved changes were kept in guide.hlp.save"), c.told);
    EXPECT_EQ(FileErrorNumber(ed.files), 0);
    ClearKeys(con);
  }
}

}  // namespace
