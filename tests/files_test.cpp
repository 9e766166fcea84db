/*
 * Drives the file operations against real files in a temporary directory and checks the error
 * number each one leaves behind. Failures are reported through the shared Files object: an
 * operation returns -1, a short count or false, and FileErrorNumber then tells the reason until a
 * later operation replaces it. Each check therefore has to follow its operation directly, with no
 * other call on the same Files object between them. The plain TEST cases cover the pure functions,
 * which need neither the object nor the directory.
 */
#include "common/files.h"

#include "tests/as_user.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

// The fallback text covers 0, negative numbers, numbers past the table and gaps inside it such as
// 54.
TEST(ErrorMessage, TableTextsAndUndefinedForTheRest) {
  struct Case {
    int n;
    const char* text;
  } cases[] = {{53, "File not found"},   {7, "Out of string space"},
               {61, "Disk is full"},     {62, "Input past end"},
               {76, "Path not found"},   {100, "Insufficient number of elements"},
               {87, "Read-only conflict"}, {0, "Undefined error"},
               {127, "Undefined error"}, {300, "Undefined error"},
               {-1, "Undefined error"},  {54, "Undefined error"}};
  for (const Case& c : cases) EXPECT_EQ(ErrorMessage(c.n), c.text) << c.n;
}

// Several errno values may share one number, as EMFILE and ENFILE share 78. Those without a number
// of their own, here EINVAL and ELOOP, come out as kErrnoBase plus the errno.
TEST(ErrorNumberFromErrno, PlatformMapping) {
  struct Case {
    int err, n;
  } cases[] = {{ENOENT, 53}, {EMFILE, 78}, {ENFILE, 78}, {EACCES, 75}, {EPERM, 75},
               {EEXIST, 58}, {EBADF, 52},  {ENOSPC, 61}, {EROFS, 70},  {EIO, 57},
               {ENAMETOOLONG, 64}, {EXDEV, 74}, {EISDIR, 75}, {EWOULDBLOCK, 85},
               {EINVAL, kErrnoBase + EINVAL}, {ELOOP, kErrnoBase + ELOOP}};
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberFromErrno(c.err), c.n) << c.err;
}

// 127 has no text in ErrorMessage, so an errno that landed on it would be shown as undefined.
// Errno 127 itself would do so if it were passed on without the base added.
TEST(ErrorNumberFromErrno, EveryErrnoGetsAShownMessageAndNeverTheRefusal) {
  for (int err = 1; err < 134; ++err) {
    int n = ErrorNumberFromErrno(err);
    EXPECT_NE(n, 127) << err;
    EXPECT_NE(ErrorMessage(n), "Undefined error") << err;
  }
  EXPECT_EQ(ErrorMessage(kErrnoBase + EFBIG), "File too large");
  EXPECT_EQ(ErrorMessage(kErrnoBase + ESTALE), "Stale file handle");
}

struct FilesTest : ::testing::Test {
  std::filesystem::path dir;
  Files files;
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char name[] = "/tmp/files_test.XXXXXX";
    dir = mkdtemp(name);
  }
  void TearDown() override {
    // Removing the entries needs write and search permission on the directory, whatever mode a
    // test left it with.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir);
  }
  std::string Path(const std::string& name) { return (dir / name).string(); }
  std::string Make(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the path is handed back.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
};

// A missing last part of the path gives 53, a missing directory on the way to it gives 76, for
// opening and creating alike.
TEST_F(FilesTest, MissingFileOrDirectoryOfThePath) {
  EXPECT_EQ(OpenFile(files, Path("none.hlp"), OpenMode::kRead), -1);
  EXPECT_EQ(FileErrorNumber(files), 53);
  EXPECT_EQ(OpenFile(files, Path("nodir/none.hlp"), OpenMode::kRead), -1);
  EXPECT_EQ(FileErrorNumber(files), 76);
  EXPECT_EQ(CreateFile(files, Path("nodir/new.hlp")), -1);
  EXPECT_EQ(FileErrorNumber(files), 76);
  EXPECT_FALSE(FileExists(files, Path("none.hlp")));
  EXPECT_EQ(FileErrorNumber(files), 53);
  EXPECT_FALSE(FileExists(files, dir.string()));  // a directory is no file
  EXPECT_EQ(FileErrorNumber(files), 53);
}

TEST_F(FilesTest, AShortReadGives62AndTheBytesThereAre) {
  // Eight bytes less the four skipped leave four, so a request for ten returns 4 and sets 62.
  int h = OpenFile(files, Make("four", "abcdefgh"), OpenMode::kRead);
  ASSERT_GE(h, 0);
  SeekFile(files, h, 4);
  char buf[10] = {};
  EXPECT_EQ(ReadFile(files, h, buf, 10), 4);
  EXPECT_EQ(FileErrorNumber(files), 62);
  EXPECT_EQ(std::string(buf, 4), "efgh");
  // The next operation that succeeds sets the number back to 0.
  SeekFile(files, h, 0);
  EXPECT_FALSE(FileError(files));
  EXPECT_EQ(FileLength(files, h), 8);
  CloseFile(files, h);
  EXPECT_EQ(FileErrorNumber(files), 0);
}

TEST_F(FilesTest, WriteTruncateAndLength) {
  int h = CreateFile(files, Path("w"));
  ASSERT_GE(h, 0);
  EXPECT_EQ(WriteFile(files, h, "0123456789", 10), 10);
  TruncateFile(files, h, 3);
  EXPECT_EQ(FileLength(files, h), 3);
  EXPECT_EQ(FileErrorNumber(files), 0);
  CloseFile(files, h);
}

TEST_F(FilesTest, ClosedHandlesDirectoriesAndExistingNames) {
  ReadFile(files, 9999, nullptr, 1);
  EXPECT_EQ(FileErrorNumber(files), 52);
  // POSIX lets a directory be opened for reading, so the open call alone would not fail here.
  // Creating over a directory does fail with EISDIR, which maps to 75.
  EXPECT_EQ(OpenFile(files, dir.string(), OpenMode::kRead), -1);
  EXPECT_EQ(FileErrorNumber(files), kErrorIsDirectory);
  std::filesystem::create_directory(dir / "sub");
  EXPECT_EQ(CreateFile(files, Path("sub")), -1);
  EXPECT_EQ(FileErrorNumber(files), 75);
  SetFileErrorNumber(files, 127);
  EXPECT_TRUE(FileError(files));
}

TEST_F(FilesTest, RenameAndDelete) {
  std::string a = Make("a", "x");
  // A failed rename must leave the source where it was: the third rename below still needs it.
  RenameFile(files, a, Path("nodir/b"));
  EXPECT_EQ(FileErrorNumber(files), 76);
  RenameFile(files, Path("missing"), Path("b"));
  EXPECT_EQ(FileErrorNumber(files), 53);
  RenameFile(files, a, Path("b"));
  EXPECT_EQ(FileErrorNumber(files), 0);
  EXPECT_TRUE(FileExists(files, Path("b")));
  DeleteFile(files, Path("b"));
  EXPECT_EQ(FileErrorNumber(files), 0);
  DeleteFile(files, Path("b"));
  EXPECT_EQ(FileErrorNumber(files), 53);
}

TEST_F(FilesTest, AccessDenied) {
  std::string locked = Make("locked", "x");
  chmod(locked.c_str(), 0);
  // mkdtemp makes the directory 0700. Without this the other user would be stopped at the
  // directory, and the file's own mode would go untested.
  chmod(dir.c_str(), 0755);
  EXPECT_TRUE(AsTestUser([&] {
    return OpenFile(files, locked, OpenMode::kRead) == -1 && FileErrorNumber(files) == 75;
  }));
}

TEST_F(FilesTest, SearchKeepsCaseSortsAndReportsNoMatch) {
  Make("B.hlp", "");
  Make("a.hlp", "12");
  Make("c.HLP", "");
  std::filesystem::create_directory(dir / "d.hlp");
  // The pattern ignores case but the order does not: "B" sorts before "a" by byte value.
  // Directories that match are listed too.
  std::vector<DirEntry> found = SearchDirectory(files, dir.string(), "*.hlp");
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].name, "B.hlp");
  EXPECT_EQ(found[1].name, "a.hlp");
  EXPECT_EQ(found[1].size, 2);
  EXPECT_EQ(found[2].name, "c.HLP");
  EXPECT_TRUE(found[3].isDirectory);
  EXPECT_EQ(FileErrorNumber(files), 0);
  EXPECT_TRUE(SearchDirectory(files, dir.string(), "*.txt").empty());
  EXPECT_EQ(FileErrorNumber(files), 53);
  EXPECT_TRUE(SearchDirectory(files, Path("nodir"), "*").empty());
  EXPECT_EQ(FileErrorNumber(files), 76);
}

// A star may stand for nothing, as in "a*b" with "ab", but the pattern must use up the whole name,
// so "abc" fails. "*.*" needs a real dot.
TEST(MatchPattern, StarsAndQuestionMarks) {
  struct Case {
    const char *pattern, *name;
    bool match;
  } cases[] = {{"*", "x", true},           {"*.hlp", "a.hlp", true}, {"*.hlp", "a.HLP", true},
               {"?.hlp", "ab.hlp", false}, {"a*b*c", "aXbYc", true}, {"a*b", "ab", true},
               {"a*b", "abc", false},      {"A?C", "abc", true},      {"", "", true},           {"*.*", "noext", false}};
  for (const Case& c : cases)
    EXPECT_EQ(MatchPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(FilesTest, TheFaultSeamFailsAnOperationBeforeItActs) {
  std::string a = Make("a", "x");
  // The hook gets the operation and returns an errno, or 0 to let it go on. ENOSPC then passes
  // through the usual mapping to 61.
  files.fault = [](FileOp op) { return op == FileOp::kDelete ? ENOSPC : 0; };
  DeleteFile(files, a);
  EXPECT_EQ(FileErrorNumber(files), 61);
  files.fault = nullptr;
  EXPECT_TRUE(FileExists(files, a));
}

}  // namespace
