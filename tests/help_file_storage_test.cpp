/*
 * Runs the editor's store, open and save-as calls on real files in a temporary directory and
 * compares the bytes on disk with a file that BuildHelpFile lays out from the expected screens.
 * Answers to prompts and message boxes are queued on fe before the call that reads them, and the
 * recorded frames tell which message came up. The fault hook in ed.files returns 0 to let a file
 * operation go on or an errno to fail it, and it can also kill the process. StoreFaults builds on
 * this: Prepare counts the operations of one good store, and the tests then call Reset before
 * breaking a store on purpose.
 */
#include "editor/help_file_storage.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "editor/help_file_journal.h"
#include "tests/storage_fixture.h"
#include "tools/help_check.h"

namespace {

using StorageTest = EditorInTempDir;

// What the checked reader makes of a file: every screen readable and the
// length exactly that of the table's sum rule.
void ExpectSoundHelpFile(const std::string& path) {
  Files files;
  int h = OpenFile(files, path, OpenMode::kRead);
  ASSERT_GE(h, 0);
  HelpTable table;
  ASSERT_EQ(ReadHelpTable(files, h, true, table), HelpCheck::kOk);
  // Header, table and data follow one another without gaps, so the length comes from the table
  // alone: one screen with an 11-byte image and no links gives 6 + 30 + 11 = 47.
  int64_t length = kHeaderBytes + int64_t{kScreenEntryBytes} * table.count;
  for (int s = 1; s <= table.count; ++s) {
    HelpScreen screen;
    EXPECT_EQ(ReadHelpScreen(files, h, table, s, 255, screen), HelpCheck::kOk) << s;
    // Screens count from 1 but table.screens from 0, unlike ed.screens, which is indexed by the
    // screen number itself.
    const ScreenEntry& e = table.screens[static_cast<size_t>(s - 1)];
    // The checked reader finds data by adding up lengths and ignores the stored offset, so a wrong
    // dataOffset would get past ReadHelpScreen; it has to be compared separately.
    EXPECT_EQ(e.dataOffset, ScreenDataOffset(table, s)) << s;
    length += e.imageLength + e.linkBytes;
  }
  EXPECT_EQ(table.fileLength, length);
  CloseFile(files, h);
  // And the writer's rules as hlptool check applies them.
  Bytes bytes = ReadBytes(path);
  for (const Problem& p : CheckHelpFile(bytes.data(), bytes.size()))
    ADD_FAILURE() << path << ": " << ProblemText(p);
}

TEST_F(StorageTest, FirstStoreAsksForANameAndWritesAOneScreenFile) {
  StartUnnamed();
  Paint("Hello");
  // The name and Enter must be queued before StoreScreen, because the prompt reads them during
  // that call.
  fe.Type("first");
  fe.Key(kKeyEnter);
  ASSERT_TRUE(StoreScreen(ed, 1));
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Name of screen file to save?"));
  EXPECT_EQ(ed.helpFileName, "first.hlp");
  EXPECT_FALSE(ed.changed);
  Bytes file = ReadBytes(dir / "first.hlp");
  EXPECT_EQ(file, BuildHelpFile({Full("Hello")}));
  // The packed image as the format gives it: 1995 blanks after the word.
  Bytes image(file.begin() + 36, file.end());
  // 255 and 7 set the attribute, the five letters stand for themselves and 254 starts a run. The
  // display has 25 x 80 = 2000 cells, so 1995 remain after the word; 1995 is 7 * 256 + 203, low
  // byte first. Together that is 2 + 5 + 4 = 11 bytes.
  EXPECT_EQ(image, (Bytes{255, 7, 'H', 'e', 'l', 'l', 'o', 254, 1995 & 255, 1995 >> 8, 32}));
  EXPECT_EQ(ReadBytes(dir / "first.hlp").size(), 36u + 11u);
}

TEST_F(StorageTest, BlankScreenStoresSixBytesAndOneLinkFiveMore) {
  OpenFixture("a.hlp", {Full("one"), Full("two")});
  ClearEditArea(ed);
  ed.links = {LinkEntry{3, 4, 6, 2}, LinkEntry{1, 1, 5, 2}};  // the second cannot keep its marker
  ed.changed = true;
  ASSERT_TRUE(StoreScreen(ed, 1));
  EXPECT_EQ(ed.screens[1].imageLength, 6);
  // A link block is a count byte and four bytes per link, so 5 means that just one of the two
  // links was written. The blank image above is one attribute code and one run, 2 + 4 bytes.
  EXPECT_EQ(ed.screens[1].linkBytes, 5);
  EXPECT_EQ(ReadBytes(dir / "a.hlp"),
            BuildHelpFile({Full("", "", {LinkEntry{3, 4, 6, 2}}), Full("two")}));
}

TEST_F(StorageTest, GrowingAndShrinkingAMiddleScreenMovesOnlyWhatFollows) {
  OpenFixture("a.hlp", {Full("one", "First"), Full("two", "Second"), Full("three", "Third")});
  Bytes before = ReadBytes(dir / "a.hlp");
  ed.current = 2;
  ASSERT_TRUE(LoadScreen(ed, 2));
  Paint("two grows by ten");
  ASSERT_TRUE(StoreScreen(ed, 2));
  Bytes grown = ReadBytes(dir / "a.hlp");
  EXPECT_EQ(grown, BuildHelpFile({Full("one", "First"), Full("two grows by ten", "Second"),
                                  Full("three", "Third")}));
  // Screen 1 untouched; screen 3's offset moved by exactly the growth.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 36, grown.begin()));
  // before[66] is screen 3's old record, at 6 + 2 * 30. "two" packs to 2 + 3 + 4 = 9 bytes and the
  // 16 characters of the new text to 22, hence 13.
  EXPECT_EQ(ed.screens[3].dataOffset - DecodeScreenEntry(&before[66]).dataOffset, 13u);

  // Now the other direction: the image falls from 22 bytes to 7. The file has to be cut as well,
  // since surplus bytes at its end would fail the comparison.
  Paint("2");
  ASSERT_TRUE(StoreScreen(ed, 2));
  EXPECT_EQ(ReadBytes(dir / "a.hlp"),
            BuildHelpFile({Full("one", "First"), Full("2", "Second"), Full("three", "Third")}));
  ExpectSoundHelpFile("a.hlp");
}

TEST_F(StorageTest, AddingAFourthScreenMovesAllDataByOneRecord) {
  OpenFixture("a.hlp", {Full("one"), Full("two"), Full("three", "", {LinkEntry{1, 2, 3, 1}})});
  ed.current = 3;
  ASSERT_TRUE(LoadScreen(ed, 3));
  // A fourth record lengthens the table by 30 bytes, so data that began at 6 + 3 * 30 = 96 now
  // begins at 126 and the three stored offsets grow by 30. Screen 3 carries a link to show that
  // link blocks move along with the images.
  AddScreen(ed);
  Paint("four");
  SetTitle(ed.screens[4], "Fourth");
  ASSERT_TRUE(StoreScreen(ed, 4));
  EXPECT_EQ(ed.screenCount, 4);
  EXPECT_EQ(ReadBytes(dir / "a.hlp"),
            BuildHelpFile({Full("one"), Full("two"), Full("three", "", {LinkEntry{1, 2, 3, 1}}),
                           Full("four", "Fourth")}));
}

TEST_F(StorageTest, ANewScreenLeftUnchangedIsGivenUp) {
  OpenFixture("a.hlp", {Full("one")});
  Bytes before = ReadBytes(dir / "a.hlp");
  AddScreen(ed);
  ClearEditArea(ed);
  ed.changed = false;
  EXPECT_FALSE(StoreScreen(ed, 2));
  // The same number follows an escaped name prompt and a refused backup name further down, while
  // the fault tests insist on a different one. It marks a store that was given up, not one that
  // failed.
  EXPECT_EQ(FileErrorNumber(ed.files), 127);
  EXPECT_EQ(ed.screenCount, 1);
  EXPECT_EQ(ReadBytes(dir / "a.hlp"), before);
}

TEST_F(StorageTest, AStoreKeepsThePermissionsAndLeavesNoOtherFile) {
  OpenFixture("a.hlp", {Full("one"), Full("two")});
  chmod("a.hlp", 0640);
  Paint("changed");
  ASSERT_TRUE(StoreScreen(ed, 1));
  struct stat st {};
  ASSERT_EQ(stat("a.hlp", &st), 0);
  // The mask drops the file type bits and leaves the permission bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A store keeps a journal beside the file while it works; by the time it reports success the
  // journal must be gone.
  EXPECT_EQ(Listing(), std::vector<std::string>{"a.hlp"});
}

TEST_F(StorageTest, AStoreThroughASymbolicLinkUpdatesTheFileItLeadsTo) {
  std::filesystem::create_directory(dir / "shared");
  WriteBytes(dir / "shared/real.hlp", BuildHelpFile({Full("one"), Full("two")}));
  std::filesystem::create_symlink("shared/real.hlp", dir / "link.hlp");
  ASSERT_TRUE(OpenHelpFile(ed, "link.hlp"));
  ed.current = 1;
  ASSERT_TRUE(LoadScreen(ed, 1));
  Paint("changed");
  ASSERT_TRUE(StoreScreen(ed, 1));
  // A store that put a new file in place under the link's name would turn the link into a plain
  // file and leave real.hlp with its old bytes, so both are checked.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.hlp"));
  EXPECT_EQ(ReadBytes(dir / "shared/real.hlp"), BuildHelpFile({Full("changed"), Full("two")}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"link.hlp", "shared"}));
  // The target's own directory may hold real.hlp and nothing else, which also rules out a journal
  // left next to the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "shared"), {}), 1);
}

TEST_F(StorageTest, SaveAsOntoTheOpenFileLeavesItAsTheBackupAndAnIdenticalCopy) {
  OpenFixture("a.hlp", {Full("one"), Full("two")});
  Bytes before = ReadBytes(dir / "a.hlp");
  WriteBytes(dir / "a.bak", {'o', 'l', 'd'});
  // A fixed old modification time tells a file that kept its time from one written again with
  // equal bytes, whose time would be the present.
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "a.hlp", old, 0), 0);
  // Typing "a" gives a.hlp, the open file itself. The earlier a.bak is replaced, and both names
  // must end with the same content.
  fe.Type("a");
  fe.Key(kKeyEnter);
  ASSERT_TRUE(SaveHelpFileAs(ed, {}));
  EXPECT_EQ(ReadBytes(dir / "a.hlp"), before);
  EXPECT_EQ(ReadBytes(dir / "a.bak"), before);
  struct stat st {};
  ASSERT_EQ(stat("a.hlp", &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000000);
  EXPECT_EQ(ed.helpFileName, "a.hlp");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"a.bak", "a.hlp"}));
}

TEST_F(StorageTest, SaveAsCopiesToANewNameWhichBecomesTheOpenFile) {
  OpenFixture("a.hlp", {Full("one")});
  ASSERT_TRUE(SaveHelpFileTo(ed, "b.hlp", {}));
  EXPECT_EQ(ed.helpFileName, "b.hlp");
  EXPECT_EQ(ReadBytes(dir / "b.hlp"), ReadBytes(dir / "a.hlp"));
  // Esc in the name prompt: nothing happens.
  fe.Key(kKeyEsc);
  EXPECT_FALSE(SaveHelpFileAs(ed, {}));
  EXPECT_EQ(FileErrorNumber(ed.files), 127);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"a.hlp", "b.hlp"}));
}

// The two functions treat dots differently. An extension is added when the last path part has no
// dot after its first character, so demo.txt stays and .hidden gains .hlp. The backup name is cut
// at the first such dot, so my.demo.hlp backs up to my.bak, while the dot in dir.d belongs to the
// directory and does not count.
TEST_F(StorageTest, NamesGetTheHelpExtensionAndBackupsCutAtTheFirstDot) {
  struct Case {
    const char* name;
    const char* withExt;
    const char* backup;
  } cases[] = {
      {"demo", "demo.hlp", "demo.bak"},
      {"demo.txt", "demo.txt", "demo.bak"},
      {"my.demo.hlp", "my.demo.hlp", "my.bak"},
      {"dir.d/demo", "dir.d/demo.hlp", "dir.d/demo.bak"},
      {".hidden", ".hidden.hlp", ".hidden.bak"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithHelpExtension(c.name), c.withExt);
    EXPECT_EQ(BackupName(WithHelpExtension(c.name)), c.backup);
  }
}

TEST_F(StorageTest, DamagedFilesAreRefusedWithTheirMessage) {
  Bytes good = BuildHelpFile({Full("one"), Full("two")});
  Bytes noScreens = good;
  // Byte 3 is the screen count. With two screens the table ends at 6 + 60 = 66, so the 40-byte
  // case below stops inside the second record.
  noScreens[3] = 0;
  struct Case {
    const char* label;
    Bytes bytes;
    int error;
  } cases[] = {
      {"empty", {}, 62},
      {"signature", {'V', 'Q', 'X', 1, 0, 0}, 53},
      {"no screens", noScreens, 62},
      {"table cut short", Bytes(good.begin(), good.begin() + 40), 62},
  };
  for (const Case& c : cases) {
    // A fresh library for each case, so that the name and count checked below cannot stem from an
    // earlier round.
    InitLibrary(ed);
    WriteBytes(dir / "bad.hlp", c.bytes);
    fe.frames.clear();
    fe.Key(' ');  // the message box
    EXPECT_FALSE(OpenHelpFile(ed, "bad.hlp")) << c.label;
    EXPECT_EQ(FileErrorNumber(ed.files), c.error) << c.label;
    EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Not a valid help file")) << c.label;
    EXPECT_EQ(ed.helpFileName, "") << c.label;
    EXPECT_EQ(ed.screenCount, 0) << c.label;
  }
}

TEST_F(StorageTest, AFileShorterThanItsTableOpensAndFailsOnLoad) {
  Bytes good = BuildHelpFile({Full("one"), Full("two")});
  // The table is whole, so opening succeeds; the two lost bytes belong to screen 2's 9-byte image
  // and are noticed when that screen is loaded.
  WriteBytes(dir / "cut.hlp", Bytes(good.begin(), good.end() - 2));
  ASSERT_TRUE(OpenHelpFile(ed, "cut"));
  EXPECT_EQ(ed.screenCount, 2);
  // Text placed on the display first shows what the load does to it: afterwards neither this word
  // nor the readable start of screen 2 is there, just blanks.
  PrintAt(con, "kept", 1, 1, 7);
  fe.Key(' ');
  // Shown for what it is, read-only: the screen's data is not all there.
  EXPECT_TRUE(LoadScreen(ed, 2));
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Help file is damaged: screen 2"));
  EXPECT_EQ(ed.unreadableScreen, 2);
  EXPECT_EQ(DisplayText(con, 1, 1, 4), "    ");
}

TEST_F(StorageTest, GapsMoveTailsAcrossManyChunks) {
  // A tail of several chunks, with bytes that tell their place.
  Bytes bytes(3 * kMoveChunkBytes + 100);
  // i * 7 alone repeats every 256 bytes, which would hide a chunk landing a multiple of 256 away
  // from its place. Adding i / 251 breaks the repetition: byte 0 is 0, byte 256 is 1.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  WriteBytes(dir / "f", bytes);
  Files files;
  int h = OpenFile(files, "f", OpenMode::kReadWrite);
  OpenGap(files, h, 10, 5);
  EXPECT_EQ(FileErrorNumber(files), 0);
  CloseGap(files, h, 10, 5);
  CloseFile(files, h);
  Bytes after = ReadBytes(dir / "f");
  // OpenGap moves what lies from offset 10 onwards up by 5 and CloseGap moves it back, but the
  // file is not shortened. Five surplus bytes stay at the end, so the comparison stops at
  // bytes.size().
  ASSERT_EQ(after.size(), bytes.size() + 5);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), after.begin()));
}

// The kinds of store: a screen that grows (the tail behind it moves), one
// changed at the same length (only the changed bytes are written), and a new
// screen at the end (the table grows, all data moves by one record).
struct Edit {
  const char* name;
  // Counted from 1; a number above the present count makes Start add a screen first.
  int screen;
  const char* text;
  // The whole file's screens once the store has succeeded, starting from one, two, three.
  std::vector<FixtureScreen> after;
};
// These images are 6 bytes longer than their text, so the first edit takes screen 2 from 9 to 21
// bytes and the second keeps it at 9.
const std::vector<Edit> kEdits = {
    {"grown", 2, "two, now longer", {Full("one"), Full("two, now longer"), Full("three")}},
    {"same length", 2, "owt", {Full("one"), Full("owt"), Full("three")}},
    {"new screen", 4, "four", {Full("one"), Full("two"), Full("three"), Full("four")}},
};

// Fault tests: every file operation of a store, failed in turn.
struct StoreFaults : StorageTest {
  Bytes before, expected;
  const Edit* edit = &kEdits[0];
  void Prepare(const Edit& e = kEdits[0]) {
    edit = &e;
    operations = 0;
    OpenFixture("a.hlp", {Full("one"), Full("two"), Full("three")});
    before = ReadBytes(dir / "a.hlp");
    expected = BuildHelpFile(e.after);
    ed.current = 2;
    ASSERT_TRUE(LoadScreen(ed, 2));
    // Copied before Start and the store change anything, so it holds the offsets and lengths that
    // a failed store must return to.
    table = ed.screens;
    Start();
    // A store that goes through counts the file operations it makes.
    ed.files.fault = [this](FileOp) {
      ++operations;
      return 0;
    };
    ASSERT_TRUE(StoreScreen(ed, edit->screen));
    ed.files.fault = nullptr;
    ASSERT_EQ(ReadBytes(dir / "a.hlp"), expected);
    // The loops in the tests run from 1 to operations. If the hook were not called they would do
    // nothing and pass without checking anything.
    ASSERT_GT(operations, 10);
  }
  void Start() {
    if (edit->screen > ed.screenCount) AddScreen(ed);
    ed.current = edit->screen;
    Paint(edit->text);
  }
  // Back to the state before the store, the file read afresh as at open.
  void Reset() {
    WriteBytes(dir / "a.hlp", before);
    // Restoring the bytes is not enough: a successful store has also changed the offsets and
    // lengths in ed.screens, and they would no longer match the old file.
    ASSERT_EQ(ReadHelpFileTable(ed, "a.hlp"), TableRead::kRead);
    Start();
  }
  bool Store() { return StoreScreen(ed, edit->screen); }
  // Indexed by screen number like ed.screens, hence the extra element.
  std::array<ScreenEntry, kMaxScreens + 1> table{};
  int operations = 0;
};

TEST_F(StoreFaults, AFailingOperationLeavesTheFileAsItWasAndTheScreenChanged) {
  for (const Edit& e : kEdits) {
    SCOPED_TRACE(e.name);
    Prepare(e);
    int failed = 0;
    for (int k = 1; k <= operations; ++k) {
      Reset();
      int calls = 0;
      // ++calls == k holds for one call, so a single operation fails and those made afterwards to
      // undo the work go through. Odd k gives EIO, even k ENOSPC.
      ed.files.fault = [&](FileOp) { return ++calls == k ? (k % 2 ? EIO : ENOSPC) : 0; };
      fe.Key(' ');  // for the message box
      bool stored = Store();
      ed.files.fault = nullptr;
      Bytes now = ReadBytes(dir / "a.hlp");
      if (stored) {
        EXPECT_EQ(now, expected) << k;
        EXPECT_FALSE(ed.changed) << k;
        // No message box took the queued key; left in the script it would make the ScriptDone
        // check of a later round fail.
        fe.script.clear();
      } else {
        ++failed;
        EXPECT_EQ(now, before) << k;
        EXPECT_TRUE(ed.changed) << k;
        // The table in memory must go back too, or the next store would work from offsets and
        // lengths that the file does not have.
        EXPECT_EQ(ed.screens[3].dataOffset, table[3].dataOffset) << k;
        EXPECT_EQ(ed.screens[2].imageLength, table[2].imageLength) << k;
        EXPECT_TRUE(fe.ScriptDone()) << "no message for fault " << k;
      }
      EXPECT_EQ(Listing(), std::vector<std::string>{"a.hlp"}) << k;
    }
    // Only the work after the file was made durable may fail without
    // consequence.
    EXPECT_GE(failed, operations - 3);
  }
}

TEST_F(StoreFaults, EveryErrnoIsShownAndTheEditKept) {
  Prepare();
  for (int err = 1; err < 134; ++err) {
    Reset();
    // Spreads the errnos over the operations and stays within 1 to operations: if there are 20,
    // errno 5 hits the sixth and errno 20 the first.
    const int k = 1 + err % operations;
    int calls = 0;
    ed.files.fault = [&](FileOp) { return ++calls == k ? err : 0; };
    fe.frames.clear();
    fe.Key(' ');
    bool stored = StoreScreen(ed, 2);
    ed.files.fault = nullptr;
    if (stored) {
      EXPECT_EQ(ReadBytes(dir / "a.hlp"), expected) << err;
      fe.script.clear();
      continue;
    }
    EXPECT_NE(FileErrorNumber(ed.files), 127) << err;
    EXPECT_TRUE(fe.ScriptDone()) << "no message for errno " << err;
    EXPECT_TRUE(AnyFrameShows(fe.frames, 12, ErrorMessage(ErrorNumberFromErrno(err)).substr(0, 30)))
        << err;
    EXPECT_TRUE(ed.changed) << err;
    EXPECT_EQ(ReadBytes(dir / "a.hlp"), before) << err;
  }
}

TEST_F(StoreFaults, AStorePastTheFileSizeLimitIsShownAndUndone) {
  Prepare();
  Reset();
  // The limit is set in a child because a lowered hard limit cannot be raised again without
  // privileges and would hold for later tests in the same process.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ ends a process that writes past the limit; when it is ignored, the write
    // fails with EFBIG and the store can react.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    // The old file has 6 + 90 + 29 = 125 bytes, which sets the limit at 129, while the grown file
    // needs 137.
    limit.rlim_cur = limit.rlim_max = before.size() + 4;
    setrlimit(RLIMIT_FSIZE, &limit);
    fe.Key(' ');
    bool stored = StoreScreen(ed, 2);
    // The parent cannot see the child's editor state, so the verdict travels in the exit status.
    // _exit runs no destructors, so the child's copy of the fixture does not act on files the
    // parent still uses.
    _exit(!stored && ed.changed && AnyFrameShows(fe.frames, 12, "File too large") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadBytes(dir / "a.hlp"), before);
  EXPECT_EQ(Listing(), std::vector<std::string>{"a.hlp"});
}

TEST_F(StoreFaults, AStoreKilledAtAnyPointLeavesTheOldOrTheNewFile) {
  for (const Edit& e : kEdits) {
    SCOPED_TRACE(e.name);
    Prepare(e);
    for (int k = 1; k <= operations; ++k) {
      Reset();
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        int calls = 0;
        ed.files.fault = [&](FileOp) {
          // SIGKILL cannot be caught, so no undo code or destructor runs, and the next open has
          // just what is on disk to work with.
          if (++calls == k) raise(SIGKILL);
          return 0;
        };
        Store();
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      // The child repeats the operations Prepare counted and so must reach number k; a normal exit
      // would mean that nothing was interrupted.
      ASSERT_TRUE(WIFSIGNALED(status)) << k;
      // The next open finishes what the kill left: the file is the old or
      // the new one, and no journal is left.
      fe.Key(' ');  // the message box of a roll-back
      ASSERT_TRUE(OpenHelpFile(ed, "a.hlp")) << k;
      // Some kills leave nothing to roll back, and then the key was not read.
      fe.script.clear();
      Bytes now = ReadBytes(dir / "a.hlp");
      EXPECT_TRUE(now == before || now == expected) << k;
      ExpectSoundHelpFile("a.hlp");
      EXPECT_EQ(Listing(), std::vector<std::string>{"a.hlp"}) << k;
    }
  }
}

// The journal a store leaves when it is killed as it starts on the file
// holds the old bytes of what it changes, and no more than that.
TEST_F(StoreFaults, TheJournalHoldsOnlyTheOldBytesOfWhatTheStoreChanges) {
  struct Case {
    const Edit& edit;
    int64_t firstOffset;  // where the first changed byte is
    int64_t bytes;        // how many old bytes are kept
  };
  const int64_t table = kHeaderBytes + 3 * kScreenEntryBytes;
  // Screen 1's data takes 45 - 36 = 9 bytes, so screen 2's begins at 96 + 9 = 105. Behind the
  // codes 255 and 7 its letters stand at 107 to 109; the three kept bytes include the w, which is
  // the same in both words.
  const int64_t two = table + static_cast<int64_t>(BuildHelpFile({Full("one")}).size()) -
                      (kHeaderBytes + kScreenEntryBytes);
  for (const Case& c : {
           // The record of screen 2 onwards, and screen 2's data onwards.
           Case{kEdits[0], kHeaderBytes + kScreenEntryBytes, -1},
           // "two" becomes "owt": three bytes of screen 2's image.
           Case{kEdits[1], two + 1, 3},
           // The whole file after the count byte moves.
           Case{kEdits[2], 3, -1},
       }) {
    SCOPED_TRACE(c.edit.name);
    Prepare(c.edit);
    Reset();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int writes = 0;
      // The first write is the journal's, the second the file's own.
      ed.files.fault = [&](FileOp op) {
        // Stopping at the second write leaves the journal complete on disk. The file is not opened
        // again before the journal is read, because an open would use it up.
        if (op == FileOp::kWrite && ++writes == 2) raise(SIGKILL);
        return 0;
      };
      Store();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    Journal journal;
    ASSERT_TRUE(DecodeJournal(ReadBytes(dir / ".a.hlp.journal"), journal));
    EXPECT_EQ(journal.oldLength, static_cast<int64_t>(before.size()));
    ASSERT_FALSE(journal.extents.empty());
    int64_t kept = 0;
    for (const JournalExtent& x : journal.extents) {
      // Checked before the comparison, which would run past the end of before if an extent reached
      // beyond the old length.
      ASSERT_LE(x.offset + static_cast<int64_t>(x.bytes.size()), journal.oldLength);
      EXPECT_TRUE(std::equal(x.bytes.begin(), x.bytes.end(), before.begin() + x.offset));
      kept += static_cast<int64_t>(x.bytes.size());
    }
    EXPECT_GE(journal.extents[0].offset, c.firstOffset);
    // -1 stands for edits that move much of the file; for them the amount kept is not compared.
    if (c.bytes >= 0) {
      EXPECT_EQ(kept, c.bytes);
    }
    // Otherwise the next edit's Prepare would open a.hlp with this journal still beside it.
    std::filesystem::remove(dir / ".a.hlp.journal");
  }
}

}  // namespace

namespace {

TEST_F(StorageTest, AScreenTallerThanTheDisplayIsNeverCutDownByAStore) {
  OpenFixture("a.hlp", {Full("one"), TextScreen(50, 80, {"tall"})});
  Bytes before = ReadBytes(dir / "a.hlp");
  ed.current = 2;
  ASSERT_TRUE(LoadScreen(ed, 2));
  ed.changed = false;
  EXPECT_TRUE(StoreScreen(ed, 2));  // nothing changed: nothing written
  ed.changed = true;
  fe.Key(' ');
  // The display holds 25 of the screen's 50 rows, so packing what it shows would lose the rest.
  // The store is refused and the changed flag stays set.
  EXPECT_FALSE(StoreScreen(ed, 2));
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Screen is larger than the display"));
  EXPECT_EQ(ReadBytes(dir / "a.hlp"), before);
  EXPECT_TRUE(ed.changed);
}

}  // namespace

namespace {

TEST_F(StorageTest, AnOldBackupThatCannotGoStopsTheSave) {
  OpenFixture("a.hlp", {Full("one")});
  WriteBytes(dir / "b.hlp", {'b'});
  WriteBytes(dir / "b.bak", {'o', 'l', 'd'});
  // Saving over b.hlp means backing it up as b.bak, and the old b.bak has to be deleted for that.
  // When the delete fails, the save must stop before it touches b.hlp.
  ed.files.fault = [](FileOp op) { return op == FileOp::kDelete ? EACCES : 0; };
  fe.Key(' ');
  EXPECT_FALSE(SaveHelpFileTo(ed, "b.hlp", {}));
  ed.files.fault = nullptr;
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Unable to create .BAK file"));
  EXPECT_EQ(FileErrorNumber(ed.files), 75);
  EXPECT_EQ(ReadBytes(dir / "b.hlp"), Bytes{'b'});
  EXPECT_EQ(ed.helpFileName, "a.hlp");
}

TEST_F(StorageTest, ABackupNameThatIsTheOpenFileOrTheNameItselfLosesNothing) {
  // The open file is a backup; saving it as the name it backs up would
  // first delete it: refused, both files as they were.
  OpenFixture("a.bak", {Full("work")});
  const Bytes work = ReadBytes(dir / "a.bak");
  WriteBytes(dir / "a.hlp", {'o', 'l', 'd'});
  fe.Key(' ');
  EXPECT_FALSE(SaveHelpFileTo(ed, "a.hlp", {}));
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Unable to create .BAK file"));
  EXPECT_EQ(FileErrorNumber(ed.files), 127);
  EXPECT_EQ(ReadBytes(dir / "a.bak"), work);
  EXPECT_EQ(ReadBytes(dir / "a.hlp"), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(ed.helpFileName, "a.bak");
  EXPECT_TRUE(fe.ScriptDone());

  // A name ending in ".bak" is replaced in place of being backed up; onto
  // the open file itself that is an identical copy.
  WriteBytes(dir / "x.bak", {'x'});
  // Cutting x.bak at its dot and adding .bak gives x.bak again, so there is no separate name to
  // keep the old content under.
  ASSERT_TRUE(SaveHelpFileTo(ed, "x.bak", {}));
  EXPECT_EQ(ReadBytes(dir / "x.bak"), work);
  ASSERT_TRUE(SaveHelpFileTo(ed, "x.bak", {}));
  EXPECT_EQ(ReadBytes(dir / "x.bak"), work);
  EXPECT_EQ(ed.helpFileName, "x.bak");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"a.bak", "a.hlp", "x.bak"}));
}

TEST_F(StorageTest, AFailedFirstSaveLeavesNoHalfFileAndPutsTheOldOneBack) {
  StartUnnamed();
  Paint("new");
  WriteBytes(dir / "n.hlp", {'p', 'r', 'e', 'v'});
  int writes = 0;
  // The first write succeeds and the second fails, so the new n.hlp is partly written when the
  // save stops. It has to go, the old content has to return under its name, and no n.bak may
  // remain.
  ed.files.fault = [&](FileOp op) { return op == FileOp::kWrite && ++writes == 2 ? ENOSPC : 0; };
  fe.Key(' ');
  Rect r = ImageRect(ed, 1);
  Bytes image = PackImage(con, r.top, r.left, r.bottom, r.right);
  // SaveHelpFileTo is called directly here, so the test packs the image and enters its length in
  // the screen's record itself.
  ed.screens[1].imageLength = static_cast<uint16_t>(image.size());
  EXPECT_FALSE(SaveHelpFileTo(ed, "n.hlp", image));
  ed.files.fault = nullptr;
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Disk is full"));
  EXPECT_EQ(ReadBytes(dir / "n.hlp"), (Bytes{'p', 'r', 'e', 'v'}));
  EXPECT_EQ(Listing(), std::vector<std::string>{"n.hlp"});
  EXPECT_EQ(ed.helpFileName, "");
  EXPECT_TRUE(ed.changed);
}

}  // namespace
