// A help file is never damaged by the editor: stores are made in place with
// a rollback journal, a file another program changed is not written over,
// every failure is shown, and damaged files are left as they are.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "editor/command_table.h"
#include "editor/help_file_journal.h"
#include "editor/screen_commands.h"
#include "tests/as_user.h"
#include "tests/storage_fixture.h"
#include "tools/help_check.h"

namespace {

// Another copy of the editor, with its own display, on the same files.
struct OtherEditor {
  // The order of these members matters: ed is built on a reference to con, and con is later given
  // the address of fe. For the same reason an object of this type must stay where it was made.
  RecordingFrontend fe{25, 80};
  Console con;
  Editor ed{con};
  OtherEditor() {
    ConsoleInit(con, &fe);
    InitLibrary(ed);
    ed.ownHelpFile = "/nonexistent/SCRIBOX.HLP";
  }
  // Returns false when either the open or the load of screen 1 fails. The changed flag is cleared
  // before the load, so the editor starts without edits of its own.
  bool Open(const std::string& name) {
    if (!OpenHelpFile(ed, name)) return false;
    ed.current = 1;
    ed.changed = false;
    return LoadScreen(ed, 1);
  }
};

// Prints straight into the console without passing through key handling, so the changed flag has
// to be set by hand.
void PaintOn(Editor& ed, const std::string& text) {
  ClearEditArea(ed);
  PrintAt(ed.con, text, 1, 1, 7);
  ed.changed = true;
}

bool NoProblems(const Bytes& bytes) { return CheckHelpFile(bytes.data(), bytes.size()).empty(); }

// The struct starts zeroed, so a failed stat gives time 0 rather than a random value.
struct timespec ModifiedTime(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mtim;
}

// Gives 0 when the file cannot be examined, which will not match the inode of a file that exists.
ino_t Inode(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_ino;
}

using SafetyTest = EditorInTempDir;

// Kept as a list so that a test can change one entry and build the exact bytes a store of that
// screen should leave.
const std::vector<FixtureScreen> kFive = {Full("one"), Full("two"), Full("three"), Full("four"),
                                          Full("five")};

TEST_F(SafetyTest, ASecondEditorThatOnlyPagesLeavesTheFirstOnesStoreWhole) {
  OpenFixture("a.hlp", kFive);
  OtherEditor other;
  ASSERT_TRUE(other.Open("a.hlp"));
  // The longer text makes screen 1 take more room, so the data after it has to move. The table the
  // other editor read at its open is then out of date.
  Paint("one, and now a good deal longer than it was");
  ASSERT_TRUE(StoreScreen(ed, 1));
  std::vector<FixtureScreen> grown = kFive;
  grown[0] = Full("one, and now a good deal longer than it was");
  const Bytes stored = BuildHelpFile(grown);
  ASSERT_EQ(ReadBytes(dir / "a.hlp"), stored);

  // The other editor pages on without edits: it writes nothing and shows
  // screen 2 as the file now has it.
  NextScreen(other.ed);
  // Showing "two" proves that the other editor read the table again: with the old offsets it would
  // look for screen 2 in the wrong place.
  EXPECT_EQ(other.ed.current, 2);
  EXPECT_EQ(DisplayText(other.con, 1, 1, 4), "two ");
  EXPECT_EQ(ReadBytes(dir / "a.hlp"), stored);
  // Its own edits then go into the file as it is now.
  PaintOn(other.ed, "two, by the other");
  // This store is accepted although the file changed after the other editor opened it, because
  // paging has already taken in the new state.
  ASSERT_TRUE(StoreScreen(other.ed, 2));
  grown[1] = Full("two, by the other");
  EXPECT_EQ(ReadBytes(dir / "a.hlp"), BuildHelpFile(grown));
  EXPECT_TRUE(NoProblems(ReadBytes(dir / "a.hlp")));
}

TEST_F(SafetyTest, AStoreIntoAFileChangedByAnotherProgramIsRefusedAndTheEditsKept) {
  // Has five screens like the original, so a check of the screen count alone would not notice the
  // change.
  const Bytes different =
      BuildHelpFile({Full("uno"), Full("dos, longer"), Full("tres"), Full("cuatro"), Full("5")});
  struct Case {
    const char* label;
    std::function<void(SafetyTest&)> change;
  } cases[] = {
      {"another editor stored",
       [](SafetyTest& t) {
         // Lives only inside this lambda, so the second editor is gone before the first one tries
         // to store.
         OtherEditor other;
         ASSERT_TRUE(other.Open("a.hlp"));
         PaintOn(other.ed, "one by the other editor");
         ASSERT_TRUE(StoreScreen(other.ed, 1));
         (void)t;
       }},
      {"copied over, same screen count", [&](SafetyTest& t) { WriteBytes(t.dir / "a.hlp", different); }},
      {"renamed over", [&](SafetyTest& t) {
         WriteBytes(t.dir / "new.hlp", different);
         // The rename puts a different inode under the old name, whereas the first case changes
         // the file the editor already knows.
         std::filesystem::rename(t.dir / "new.hlp", t.dir / "a.hlp");
       }},
  };
  for (const Case& c : cases) {
    OpenFixture("a.hlp", kFive);
    Paint("my edit of screen one");
    c.change(*this);
    // Taken after the change, so the comparisons below show that the refused store, and later the
    // Save As, left the other program's version alone.
    const Bytes theirs = ReadBytes(dir / "a.hlp");
    // Frames from earlier cases would satisfy the search for the message, so they are dropped
    // first. The key queued next answers the message.
    fe.frames.clear();
    fe.Key(' ');
    EXPECT_FALSE(StoreScreen(ed, 1)) << c.label;
    EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Help file was changed by another program"))
        << c.label;
    EXPECT_TRUE(ed.changed) << c.label;
    EXPECT_EQ(DisplayText(con, 1, 1, 7), "my edit") << c.label;
    EXPECT_EQ(ReadBytes(dir / "a.hlp"), theirs) << c.label;
    // The way out keeps the edits: Save As, then the store goes there.
    ASSERT_TRUE(SaveHelpFileTo(ed, "mine.hlp", {})) << c.label;
    ASSERT_TRUE(StoreScreen(ed, 1)) << c.label;
    Bytes mine = ReadBytes(dir / "mine.hlp");
    EXPECT_TRUE(NoProblems(mine)) << c.label;
    EXPECT_NE(std::search(mine.begin(), mine.end(), std::begin("my edit") + 0,
                          std::begin("my edit") + 7),
              mine.end())
        << c.label;
    EXPECT_EQ(ReadBytes(dir / "a.hlp"), theirs) << c.label;
    // The next case saves under the same name and must not find a file there.
    std::filesystem::remove(dir / "mine.hlp");
  }
}

TEST_F(SafetyTest, AStoreWhileAnotherHoldsTheLockIsRefusedAtOnceAndTheEditsKept) {
  OpenFixture("a.hlp", kFive);
  // The tests use both "a.hlp" and dir / "a.hlp" for one file, which relies on the temporary
  // directory being the current one.
  const Bytes before = ReadBytes(dir / "a.hlp");
  int other = open("a.hlp", O_RDONLY);
  // flock locks belong to the open file description, so this lock conflicts with the editor's own
  // handle even within one process.
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  Paint("edit");
  fe.Key(' ');
  EXPECT_FALSE(StoreScreen(ed, 1));
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Locking conflict"));
  EXPECT_TRUE(ed.changed);
  EXPECT_EQ(ReadBytes(dir / "a.hlp"), before);
  // Closing the only descriptor releases the lock. The same edit, still marked as changed, then
  // stores without being painted again.
  close(other);
  EXPECT_TRUE(StoreScreen(ed, 1));
}

TEST_F(SafetyTest, PagingOverUnchangedScreensWritesNothing) {
  OpenFixture("a.hlp", {Full("one", "", {LinkEntry{1, 2, 3, 2}}), Full("two"), Full("three")});
  // The first entry is the access time, the second the modification time. A time far in the past
  // makes even a rewrite with identical bytes visible, which comparing the contents would miss.
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "a.hlp", old, 0), 0);
  const Bytes before = ReadBytes(dir / "a.hlp");
  OpenFixture("a.hlp", {Full("one", "", {LinkEntry{1, 2, 3, 2}}), Full("two"), Full("three")});
  ASSERT_EQ(utimensat(AT_FDCWD, "a.hlp", old, 0), 0);
  // Read again after the times were set back, so that what the editor knows of the file matches
  // its present state.
  ASSERT_TRUE(ReadHelpFileTable(ed, "a.hlp") == TableRead::kRead);
  ASSERT_TRUE(LoadScreen(ed, 1));
  // Goes to screens 2 and 3, back to 2 and then to 1, so each screen is left at least once,
  // including the one with a link.
  NextScreen(ed);
  NextScreen(ed);
  PreviousScreen(ed);
  FirstScreen(ed);
  // Marked changed but the same as the file holds: still nothing written.
  ed.changed = true;
  ASSERT_TRUE(StoreScreen(ed, 1));
  EXPECT_EQ(ed.current, 1);
  EXPECT_EQ(ReadBytes(dir / "a.hlp"), before);
  EXPECT_EQ(ModifiedTime("a.hlp").tv_sec, 1000000000);
}

TEST_F(SafetyTest, AScreenAnotherWriterPackedOtherwiseIsNotRewrittenByPaging) {
  // Screen 1's 2000 blanks as two runs of 1000: the same cells as the one run
  // the editor would pack, in other bytes.
  Bytes file = {'V', 'Q', 'M', 2, 0, 0};
  // The data starts at 66, after 6 header bytes and two records of 30. The first image takes 10
  // bytes, so the second starts at 76.
  ScreenEntry one = BlankScreenEntry(), two = BlankScreenEntry();
  one.imageLength = 10;
  one.dataOffset = 66;
  one.size = two.size = SizeWord(25, 80);
  two.imageLength = 6;
  two.dataOffset = 76;
  uint8_t rec[kScreenEntryBytes];
  for (const ScreenEntry& e : {one, two}) {
    EncodeScreenEntry(e, rec);
    file.insert(file.end(), rec, rec + kScreenEntryBytes);
  }
  // Counts are stored low byte first: 0xE8 0x03 is 1000, twice for this screen, and 0xD0 0x07 is
  // 2000 for the next. Both screens fill their 25 * 80 cells.
  file.insert(file.end(), {255, 7, 254, 0xE8, 0x03, 32, 254, 0xE8, 0x03, 32});
  file.insert(file.end(), {255, 7, 254, 0xD0, 0x07, 32});
  WriteBytes(dir / "other.hlp", file);
  ASSERT_TRUE(OpenHelpFile(ed, "other.hlp"));
  ed.current = 1;
  ASSERT_TRUE(LoadScreen(ed, 1));
  ed.changed = false;
  NextScreen(ed);
  // Coming back to screen 1 means that both screens have been loaded and left once.
  PreviousScreen(ed);
  EXPECT_EQ(ed.current, 1);
  EXPECT_EQ(ReadBytes(dir / "other.hlp"), file);
}

// A help file of three screens with one fault put in by hand.
Bytes Damaged(const std::function<void(Bytes&)>& fault) {
  // Screen 1 has a link so that there is a link block to damage.
  Bytes bytes =
      BuildHelpFile({Full("one", "", {LinkEntry{1, 2, 3, 2}}), Full("two"), Full("three")});
  fault(bytes);
  return bytes;
}

// Words are stored low byte first: 60000, which is 0xEA60, becomes 0x60 and then 0xEA. Both at and
// at + 1 must lie inside the buffer.
void SetWord(Bytes& b, size_t at, int v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Offset of a screen's record: screen 3 starts at 6 + 30 * 2 = 66. Screens count from 1, and 0
// would wrap around to a huge offset.
constexpr size_t Record(int s) { return 6 + 30 * static_cast<size_t>(s - 1); }

TEST_F(SafetyTest, PagingThroughADamagedFileReportsTheScreenAndWritesNothing) {
  // The screen is the one the report must name. In all cases but two it is not the first, so the
  // damage shows only once paging gets there.
  struct Case {
    const char* label;
    Bytes bytes;
    int screen;
  } cases[] = {
      {"height 0", Damaged([](Bytes& b) { SetWord(b, Record(1) + 6, SizeWord(0, 80)); }), 1},
      {"width past 80", Damaged([](Bytes& b) { SetWord(b, Record(2) + 6, SizeWord(25, 200)); }),
       2},
      {"height past 50", Damaged([](Bytes& b) { SetWord(b, Record(2) + 6, SizeWord(60, 80)); }),
       2},
      {"data past the end", Damaged([](Bytes& b) { SetWord(b, Record(3), 60000); }), 3},
      {"count past its data", Damaged([](Bytes& b) { b.resize(b.size() - 4); }), 3},
      {"link block that does not parse",
       Damaged([](Bytes& b) {
         // The data of three screens starts at 6 + 3 * 30 = 96, and screen 1 comes first. Its link
         // block follows its image and opens with the number of links.
         ScreenEntry e = DecodeScreenEntry(&b[Record(1)]);
         b[96 + e.imageLength] = 7;  // seven links in a block of one
       }),
       1},
  };
  for (const Case& c : cases) {
    WriteBytes(dir / "d.hlp", c.bytes);
    // Makes the editor forget the file of the previous case. Frames and unused keys go too, since
    // either could hide a missing report.
    InitLibrary(ed);
    fe.frames.clear();
    fe.script.clear();
    for (int i = 0; i < 4; ++i) fe.Key(' ');  // for the report, wherever it comes
    ASSERT_TRUE(OpenHelpFile(ed, "d.hlp")) << c.label;
    ed.current = 1;
    ed.changed = false;
    // The result is not checked, because in the cases that damage screen 1 this load is the one
    // that fails.
    LoadScreen(ed, 1);
    NextScreen(ed);
    NextScreen(ed);
    FirstScreen(ed);
    const std::string report = "Help file is damaged: screen " + std::to_string(c.screen);
    EXPECT_TRUE(AnyFrameShows(fe.frames, 12, report)) << c.label;
    EXPECT_EQ(ReadBytes(dir / "d.hlp"), c.bytes) << c.label;
    // Keys that would change the damaged screen only beep; an edit made all
    // the same is refused by the store, and kept.
    ed.current = c.screen;
    LoadScreen(ed, c.screen);
    // A copy of the cells taken after the load, so that the key below can be shown to alter
    // nothing on the display.
    const CellBuffer shown = con.cells;
    DispatchKey(ed, 'x');
    EXPECT_EQ(con.cells, shown) << c.label;
    EXPECT_FALSE(ed.changed) << c.label;
    // Writes to the cells directly, which gets past the refusal in DispatchKey and leaves an edit
    // for the store to refuse.
    PrintAt(con, "x", 1, 1, 7);
    ed.changed = true;
    fe.frames.clear();
    EXPECT_FALSE(StoreScreen(ed, c.screen)) << c.label;
    EXPECT_TRUE(AnyFrameShows(fe.frames, 12, report)) << c.label;
    EXPECT_TRUE(ed.changed) << c.label;
    EXPECT_EQ(ReadBytes(dir / "d.hlp"), c.bytes) << c.label;
  }
}

TEST_F(SafetyTest, AFileShorterThanItsTableSaysIsNeverCutFurther) {
  Bytes good = BuildHelpFile({Full("one"), Full("two"), Full("three")});
  // Cut inside the last screen's data: the screens before it store nothing.
  WriteBytes(dir / "cut.hlp", Bytes(good.begin(), good.end() - 3));
  // Opening still succeeds, as the header and the table are whole and only image data is missing.
  ASSERT_TRUE(OpenHelpFile(ed, "cut.hlp"));
  ed.current = 1;
  ASSERT_TRUE(LoadScreen(ed, 1));
  Paint("one grows");
  fe.Key(' ');
  // The damage is in screen 3, yet the store of screen 1 is refused: a longer screen 1 would have
  // to move data that is not all there.
  EXPECT_FALSE(StoreScreen(ed, 1));
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Help file is damaged: screen 3"));
  EXPECT_EQ(ReadBytes(dir / "cut.hlp").size(), good.size() - 3);
  EXPECT_TRUE(ed.changed);
  // Cut inside the first screen's data, as truncate -s 100 leaves it.
  WriteBytes(dir / "cut.hlp", Bytes(good.begin(), good.begin() + 100));
  InitLibrary(ed);
  // Loading and paging may each report damage, so a few keys wait to answer. Neither result
  // matters here, only that the length stays.
  for (int i = 0; i < 3; ++i) fe.Key(' ');
  ASSERT_TRUE(OpenHelpFile(ed, "cut.hlp"));
  ed.current = 1;
  // The data starts at byte 96, so a file of 100 bytes holds just four bytes of screen 1 and
  // nothing of the other two.
  LoadScreen(ed, 1);
  ed.changed = false;
  NextScreen(ed);
  EXPECT_EQ(ReadBytes(dir / "cut.hlp").size(), 100u);
}

TEST_F(SafetyTest, NamesWithNoFileNamePartAreRefused) {
  std::filesystem::create_directory(dir / "sub");
  StartUnnamed();
  Paint("new");
  // A store from an unnamed library asks for a name first. The keys are used in order: the name,
  // Enter, and one for the message.
  fe.Type("sub/");
  fe.Key(kKeyEnter);
  fe.Key(' ');
  EXPECT_FALSE(StoreScreen(ed, 1));
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Bad filename"));
  EXPECT_TRUE(ed.changed);
  // An empty directory also shows that no journal or temporary file was left behind by the refused
  // name.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "sub"));
  fe.Key(' ');
  // The name is passed in directly here, so no dialog needs typing and one key for the message is
  // enough.
  EXPECT_FALSE(SaveHelpFileTo(ed, "sub/", {}));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "sub"));
}

TEST_F(SafetyTest, OnlyRegularFilesOpenAndTheOthersSaySoAtOnce) {
  // Opening a pipe for reading normally waits for a writer, and none comes here. An open that did
  // not guard against this would hang the test.
  ASSERT_EQ(mkfifo("pipe.hlp", 0600), 0);
  std::filesystem::create_directory(dir / "folder.hlp");
  // The link is followed, so the type of its target decides, not the link itself.
  std::filesystem::create_symlink("/dev/null", dir / "device.hlp");
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {{"pipe.hlp", "Not a regular file"},
               {"device.hlp", "Not a regular file"},
               {"folder.hlp", "Is a directory"}};
  for (const Case& c : cases) {
    fe.frames.clear();
    fe.Key(' ');         // the message
    fe.Key(kKeyEsc);     // the file dialog shown after it
    EXPECT_FALSE(OpenHelpFile(ed, c.name)) << c.name;
    EXPECT_TRUE(AnyFrameShows(fe.frames, 12, c.message)) << c.name;
    EXPECT_EQ(ed.helpFileName, "") << c.name;
    fe.script.clear();
  }
}

// Changes a.hlp from byte 100 on, as a store cut short does after its
// journal was written, and expects the next open to put it back as before.
void ExpectHalfStoreRolledBack(EditorInTempDir& t, const Bytes& before) {
  // Keeps the first 100 bytes, which the journals used with this helper do not cover, and puts 500
  // others after them. The roll back has to restore both the old bytes and the old length.
  Bytes half(before.begin(), before.begin() + 100);
  half.insert(half.end(), 500, 'x');
  WriteBytes(t.dir / "a.hlp", half);

  InitLibrary(t.ed);
  t.fe.Key(' ');
  // A failed ASSERT leaves only this helper, and the calling test goes on after it.
  ASSERT_TRUE(OpenHelpFile(t.ed, "a.hlp"));
  EXPECT_TRUE(AnyFrameShows(t.fe.frames, 12, "had not finished"));
  EXPECT_EQ(ReadBytes(t.dir / "a.hlp"), before);
  // The journal must be gone once it has been applied, or the next open would find it again.
  EXPECT_EQ(t.Listing(), std::vector<std::string>{"a.hlp"});
}

TEST_F(SafetyTest, AnUnfinishedStoreIsRolledBackAtTheNextOpen) {
  OpenFixture("a.hlp", kFive);
  const Bytes before = ReadBytes(dir / "a.hlp");
  // What a store cut short leaves: its journal, and a file half changed.
  Journal journal;
  // The handle serves only to identify the file, so reading is enough and it can be closed before
  // the journal is written.
  int h = open("a.hlp", O_RDONLY);
  ASSERT_TRUE(IdentifyFile(ed.files, h, journal.file));
  close(h);
  journal.oldLength = static_cast<int64_t>(before.size());
  // Saves the old bytes from 100 to the end, the same range that the helper overwrites.
  journal.extents.push_back(JournalExtent{100, Bytes(before.begin() + 100, before.end())});
  const std::string path = JournalPath((dir / "a.hlp").string(), journal.file);
  EXPECT_EQ(path, (dir / ".a.hlp.journal").string());
  ASSERT_TRUE(WriteJournal(ed.files, path, journal, 0644));
  ExpectHalfStoreRolledBack(*this, before);

  // A journal cut short while it was written never took effect: it goes,
  // and the file is left as it is.
  Bytes partial = EncodeJournal(journal);
  // Half of the encoded bytes cannot hold the whole journal, so the open must recognise it as
  // incomplete and not apply any part of it.
  partial.resize(partial.size() / 2);
  WriteBytes(path, partial);
  fe.frames.clear();
  // No key is queued, since dropping an incomplete journal shows no message.
  ASSERT_TRUE(OpenHelpFile(ed, "a.hlp"));
  EXPECT_FALSE(AnyFrameShows(fe.frames, 12, "had not finished"));
  EXPECT_EQ(ReadBytes(dir / "a.hlp"), before);
  EXPECT_EQ(Listing(), std::vector<std::string>{"a.hlp"});
}

// A journal in the earlier format, checksummed byte by byte, that an older
// build left still rolls its store back.
TEST_F(SafetyTest, AJournalOfTheEarlierFormatStillRollsBack) {
  OpenFixture("a.hlp", kFive);
  const Bytes before = ReadBytes(dir / "a.hlp");
  FileIdentity file;
  int h = open("a.hlp", O_RDONLY);
  ASSERT_TRUE(IdentifyFile(ed.files, h, file));
  close(h);
  Bytes journal = {'S', 'C', 'R', 'B', 'J', 'N', 'L', '1'};
  // Appends a number as eight bytes, lowest first, whatever the byte order of the machine.
  auto put = [&](uint64_t v) {
    for (int i = 0; i < 8; ++i) journal.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // The order is fixed by the format: device, inode, old file length, number of extents, then the
  // offset and length of the one extent. Its bytes follow the numbers.
  for (uint64_t v : {file.device, file.inode, uint64_t{before.size()}, uint64_t{1}, uint64_t{100},
                     uint64_t{before.size() - 100}})
    put(v);
  journal.insert(journal.end(), before.begin() + 100, before.end());
  // The sum covers every byte before it, including the leading mark, so it has to be worked out
  // before it is appended. The multiplication wraps at 64 bits.
  uint64_t sum = 1469598103934665603ull;
  for (uint8_t b : journal) sum = (sum ^ b) * 1099511628211ull;
  put(sum);
  WriteBytes(dir / ".a.hlp.journal", journal);
  ExpectHalfStoreRolledBack(*this, before);
}

TEST_F(SafetyTest, AStoreThroughAHardLinkIsSeenUnderEveryName) {
  OpenFixture("a.hlp", kFive);
  std::filesystem::create_hard_link(dir / "a.hlp", dir / "b.hlp");
  const ino_t inode = Inode("a.hlp");
  Paint("one, changed");
  ASSERT_TRUE(StoreScreen(ed, 1));
  // An unchanged inode means the file was written in place. Replacing it with a new file would
  // leave b.hlp with the old contents.
  EXPECT_EQ(Inode("a.hlp"), inode);
  EXPECT_EQ(ReadBytes(dir / "b.hlp"), ReadBytes(dir / "a.hlp"));
  // Without this check a store that wrote nothing would pass, as both names would still show the
  // same bytes.
  EXPECT_NE(ReadBytes(dir / "a.hlp"), BuildHelpFile(kFive));
}

// The permission cases run the editor as an unprivileged user.
struct PermissionTest : SafetyTest {
  void SetUp() override {
    // Has to run first, because it makes the directory that the next lines use. Mode 0755 then
    // lets other users reach the files inside.
    SafetyTest::SetUp();
    chmod(dir.c_str(), 0755);
    std::filesystem::create_directory(dir / "sub");
  }
  // Opens sub/a.hlp, changes screen 1 and stores it: true when stored.
  bool EditAndStore() {
    // A false result may also mean that the open or the load failed, so a test that expects a
    // refusal has to look at more than the result.
    if (!OpenHelpFile(ed, "sub/a.hlp")) return false;
    ed.current = 1;
    if (!LoadScreen(ed, 1)) return false;
    Paint("one, changed");
    fe.Key(' ');  // for a message
    return StoreScreen(ed, 1);
  }
  // What kFive becomes after EditAndStore: only screen 1 differs.
  const Bytes expected = BuildHelpFile({Full("one, changed"), Full("two"), Full("three"),
                                        Full("four"), Full("five")});
};

TEST_F(PermissionTest, AReadOnlyFileInADirectoryTheUserCannotWriteIsNeverWritten) {
  const Bytes before = BuildHelpFile(kFive);
  WriteBytes(dir / "sub/a.hlp", before);
  chown((dir / "sub/a.hlp").c_str(), kTestUser, kTestGroup);
  chmod((dir / "sub/a.hlp").c_str(), 0444);
  // Without write permission on the directory, neither a journal nor a replacement file can be
  // created beside the help file.
  chmod((dir / "sub").c_str(), 0555);
  EXPECT_TRUE(AsTestUser([&] {
    // Paging over unchanged screens still works; a store with edits is
    // refused before anything is touched, and the edits stay.
    if (!OpenHelpFile(ed, "sub/a.hlp")) return false;
    ed.current = 1;
    ed.changed = false;
    if (!LoadScreen(ed, 1)) return false;
    NextScreen(ed);
    if (ed.current != 2) return false;
    // Drops what the paging showed, so the "Access denied" found below comes from the second open
    // or the store.
    fe.frames.clear();
    bool stored = EditAndStore();
    // ed.changed was false before EditAndStore, so finding it set shows that the screen was
    // painted and the store itself was refused.
    return !stored && ed.changed && AnyFrameShows(fe.frames, 12, "Access denied");
  }));
  EXPECT_EQ(ReadBytes(dir / "sub/a.hlp"), before);
  // One entry means that only the help file is there, with no journal left over.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "sub"), {}), 1);
}

TEST_F(PermissionTest, AWritableFileIsStoredInPlaceWhateverItsDirectory) {
  // Replacing the file by a rename would not do in these cases: a read-only directory forbids it,
  // a sticky one protects another user's file, and in the group's directory the new file would get
  // a new owner.
  struct Case {
    const char* label;
    unsigned dirMode;
    gid_t dirGroup;
    uid_t fileOwner;
    gid_t fileGroup;
    unsigned fileMode;
    std::vector<gid_t> userGroups;
  } cases[] = {
      {"read-only directory", 0555, 0, kTestUser, kTestGroup, 0644, {}},
      {"sticky directory, another user's file", 01777, 0, kOtherUser, kOtherUser, 0666, {}},
      {"group-writable directory, another user's file", 0775, kSharedGroup, kOtherUser,
       kSharedGroup, 0664, {kSharedGroup}},
  };
  const std::string state = (dir / "state").string();
  std::filesystem::create_directory(state);
  // The user needs a writable place for the journal when the file's own directory does not allow
  // one.
  chown(state.c_str(), kTestUser, kTestGroup);
  for (const Case& c : cases) {
    chmod((dir / "sub").c_str(), 0755);
    WriteBytes(dir / "sub/a.hlp", BuildHelpFile(kFive));
    const std::string file = (dir / "sub/a.hlp").string();
    chown(file.c_str(), c.fileOwner, c.fileGroup);
    // Set outright, because the mode a file is created with depends on the umask.
    chmod(file.c_str(), c.fileMode);
    chown((dir / "sub").c_str(), 0, c.dirGroup);
    // The directory's mode comes last, when the file is already in place.
    chmod((dir / "sub").c_str(), c.dirMode);
    const ino_t inode = Inode(file);
    EXPECT_TRUE(AsUser(kTestUser, kTestGroup, c.userGroups, [&] {
      // Must be set before the store, which may need this directory for its journal.
      setenv("XDG_STATE_HOME", state.c_str(), 1);
      return EditAndStore();
    })) << c.label;
    EXPECT_EQ(ReadBytes(file), expected) << c.label;
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, inode) << c.label;
    EXPECT_EQ(st.st_uid, c.fileOwner) << c.label;
    EXPECT_EQ(st.st_gid, c.fileGroup) << c.label;
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, c.fileMode) << c.label;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "sub"), {}), 1) << c.label;
    // The subdirectory need not exist, as a journal may also go beside the file. If it does exist,
    // the finished store must have removed its journal.
    if (std::filesystem::exists(state + "/scribox")) {
      EXPECT_TRUE(std::filesystem::is_empty(state + "/scribox")) << c.label;
    }
    chmod((dir / "sub").c_str(), 0755);
    std::filesystem::remove(file);
  }
}

TEST_F(PermissionTest, AJournalInTheStateDirectoryRollsBackAtTheNextOpen) {
  const Bytes before = BuildHelpFile(kFive);
  const std::string file = (dir / "sub/a.hlp").string();
  WriteBytes(file, before);
  chown(file.c_str(), kTestUser, kTestGroup);
  chmod((dir / "sub").c_str(), 0555);
  const std::string state = (dir / "state").string();
  std::filesystem::create_directory(state);
  chown(state.c_str(), kTestUser, kTestGroup);
  EXPECT_TRUE(AsTestUser([&] {
    // JournalPath below depends on this variable, so it has to be set first.
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    Journal journal;
    // Opened for writing too, because ftruncate needs it.
    int h = open(file.c_str(), O_RDWR);
    if (!IdentifyFile(ed.files, h, journal.file)) return false;
    journal.oldLength = static_cast<int64_t>(before.size());
    journal.extents.push_back(JournalExtent{50, Bytes(before.begin() + 50, before.end())});
    const std::string path = JournalPath(file, journal.file);
    // rfind with position 0 tests only for a prefix: the path must lie in the state directory,
    // since sub cannot be written.
    if (path.rfind(state + "/scribox/", 0) != 0) return false;
    if (!WriteJournal(ed.files, path, journal, 0600)) return false;
    // The file keeps 60 bytes, ten of them inside the saved range that starts at 50. The roll back
    // has to lengthen the file again and fill in the rest.
    if (ftruncate(h, 60) != 0) return false;
    close(h);
    fe.Key(' ');
    return OpenHelpFile(ed, file) && AnyFrameShows(fe.frames, 12, "had not finished") &&
           !std::filesystem::exists(path);
  }));
  EXPECT_EQ(ReadBytes(file), before);
}

}  // namespace
