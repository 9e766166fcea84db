#include "editor/file_dialog.h"

#include <cerrno>

#include "tests/storage_fixture.h"

namespace {

struct FileDialog : EditorInTempDir {
  std::string directory, pattern = "*.hlp";
  std::string root() const { return dir.string() + "/"; }
  void Touch(const std::string& name) { WriteBytes(dir / name, {'x'}); }
  std::string Select() { return SelectFile(ed, directory, pattern, "Open Screen File"); }
  // The listing as the last frame showed it, entry by entry.
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    const CellBuffer& f = fe.frames.back();
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 9; ++r) {
        std::string t = FrameText(f, 11 + r, 9 + 16 * c, 12);
        t.erase(t.find_last_not_of(' ') + 1);
        if (!t.empty()) out.push_back(t);
      }
    return out;
  }
};

TEST_F(FileDialog, ListsMatchingFilesThenParentAndSubdirectories) {
  // Patterns match either case, as a user of "*.hlp" expects; names are
  // listed in their own case.
  for (const char* n : {"b.hlp", "a.hlp", "c.txt", "Mixed.hlp", "UPPER.HLP"}) Touch(n);
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_directory(dir / ".hidden");
  fe.Key(kKeyEsc);
  EXPECT_EQ(Select(), "");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Mixed.hlp", "UPPER.HLP", "a.hlp", "b.hlp", "../", "sub/"}));
  const CellBuffer& f = fe.frames.back();
  EXPECT_EQ(FrameText(f, 5, 31, 18), " Open Screen File ");
  EXPECT_EQ(FrameText(f, 7, 7, 9), "File Name");
  EXPECT_EQ(FrameText(f, 7, 18, 5), "*.hlp");
  EXPECT_EQ(FrameText(f, 9, 7, static_cast<int>(root().size())), root());
  EXPECT_EQ(FrameAttr(f, 11, 9), 7);  // the selection
  EXPECT_EQ(FrameText(f, 21, 14, 12), "< ENTER Ok >");
  EXPECT_EQ(DisplayRowText(con, 5), std::string(80, ' '));  // put back
  EXPECT_EQ(directory, root());
}

TEST_F(FileDialog, EnterOnAFileReturnsItAndDirectoriesAreWalked) {
  std::filesystem::create_directories(dir / "sub/deeper");
  WriteBytes(dir / "sub/in.hlp", {'x'});
  // Into sub/ (after "../"), then its file.
  fe.Key(kKeyDown);
  fe.Key(kKeyEnter);
  fe.Key(kKeyEnter);
  EXPECT_EQ(Select(), "in.hlp");
  EXPECT_EQ(directory, root() + "sub/");
  // The next call starts there; "../" goes back up.
  fe.Key(kKeyDown);
  fe.Key(kKeyEnter);
  fe.Key(kKeyEsc);
  EXPECT_EQ(Select(), "");
  EXPECT_EQ(directory, root());
  EXPECT_EQ(ed.fileDialog.directory, root());
}

TEST_F(FileDialog, TheRootOffersNoParent) {
  ed.fileDialog.directory = "/";
  fe.Key(kKeyEsc);
  Select();
  std::vector<std::string> shown = Shown();
  EXPECT_TRUE(std::find(shown.begin(), shown.end(), "../") == shown.end());
  EXPECT_EQ(directory, "/");
}

TEST_F(FileDialog, TypedPatternsNamesAndDirectories) {
  Touch("c.txt");
  Touch("a.hlp");
  std::filesystem::create_directory(dir / "sub");
  WriteBytes(dir / "sub/x.hlp", {'x'});
  // A pattern replaces the listing's and stays in the field.
  fe.Type("*.txt");
  fe.Key(kKeyEnter);
  fe.Key(kKeyEsc);
  EXPECT_EQ(Select(), "");
  EXPECT_EQ(pattern, "*.txt");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"c.txt", "../", "sub/"}));
  EXPECT_EQ(FrameText(fe.frames.back(), 7, 18, 5), "*.txt");

  struct Case {
    const char* typed;
    std::string result, directory;
  } cases[] = {
      {"a.hlp", "a.hlp", root()},
      {"sub/x.hlp", "sub/x.hlp", root()},  // as typed, from the directory shown
      {"sub", "", root() + "sub/"},        // a directory is entered: then Esc
      {"sub/*.hlp", "", root() + "sub/"},
  };
  for (const Case& c : cases) {
    ed.fileDialog = FileDialogMemory{};
    ed.fileDialog.directory = root();
    pattern = "*.hlp";
    fe.Key(kKeyTab);
    fe.Key(kKeyAltC);
    fe.Type(c.typed);
    fe.Key(kKeyEnter);
    if (c.result.empty()) fe.Key(kKeyEsc);
    EXPECT_EQ(Select(), c.result) << c.typed;
    EXPECT_EQ(directory, c.directory) << c.typed;
    EXPECT_TRUE(fe.ScriptDone()) << c.typed;
  }
  // An absolute name of a file: the directory becomes its own.
  fe.Key(kKeyTab);
  fe.Key(kKeyAltC);
  fe.Type(root() + "sub/x.hlp");
  fe.Key(kKeyEnter);
  EXPECT_EQ(Select(), "x.hlp");
  EXPECT_EQ(directory, root() + "sub/");
}

TEST_F(FileDialog, ARejectedEntryBeepsAndComesBackForCorrection) {
  fe.Type("report;1");
  fe.Key(kKeyEnter);
  fe.Key(kKeyTab);  // to the list...
  fe.Key('q');      // ...and back: the rejected text, not "q"
  fe.Key(kKeyBackspace);
  fe.Key(kKeyBackspace);
  fe.Type(".hlp");
  fe.Key(kKeyEnter);
  Touch("report.hlp");
  EXPECT_EQ(Select(), "report.hlp");
  EXPECT_EQ(fe.bells, 1);
}

TEST_F(FileDialog, ClicksInTheNamePhase) {
  // On "< ENTER Ok >" nothing; on "< ESC Cancel >" a cancel.
  fe.Key(kKeyTab);
  fe.Click(21, 20);
  fe.Mouse(21, 40, kButtonLeft);  // the press alone cancels
  EXPECT_EQ(Select(), "");
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(FileDialog, PagingKeysOverALongListing) {
  for (int i = 0; i < 38; ++i) Touch("f" + std::to_string(100 + i) + ".hlp");  // with ../: 39
  std::filesystem::create_directory(dir / "zdir");                            // 40 entries
  fe.Key(kKeyEnd);
  fe.Key(kKeyEsc);
  Select();
  std::vector<std::string> shown = Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "f109.hlp");  // columns from entry 10 on
  EXPECT_EQ(shown.back(), "zdir/");
  EXPECT_EQ(FrameAttr(fe.frames.back(), 14, 57), 7);  // entry 40: fourth column, fourth row
}

TEST_F(FileDialog, PgDnOnAShortListingSelectsTheLast) {
  for (int i = 0; i < 19; ++i) Touch("f" + std::to_string(10 + i) + ".hlp");  // with ../: 20
  fe.Key(kKeyPgDn);
  fe.Key(kKeyEsc);
  EXPECT_EQ(Select(), "");
  EXPECT_EQ(Shown().front(), "f10.hlp");  // the top stays at entry 1
  EXPECT_EQ(FrameAttr(fe.frames.back(), 12, 41), 7);  // entry 20, the last
}

TEST_F(FileDialog, UnreadableDirectoriesGiveTheErrorMarkers) {
  // Nothing readable at all on entry.
  ed.files.fault = [](FileOp op) { return op == FileOp::kSearch ? EIO : 0; };
  EXPECT_EQ(Select(), kFileDialogError1);
  ed.files.fault = nullptr;
  EXPECT_TRUE(fe.frames.empty());
  // A directory that went away after it was listed.
  std::filesystem::create_directory(dir / "gone");
  fe.Key(kKeyDown);
  fe.Key(kKeyEnter);
  int searches = 0;
  ed.files.fault = [&](FileOp op) { return op == FileOp::kSearch && ++searches > 3 ? EIO : 0; };
  EXPECT_EQ(Select(), kFileDialogError);
  ed.files.fault = nullptr;
  EXPECT_EQ(FileErrorNumber(ed.files), 57);
  EXPECT_EQ(directory, root());
  EXPECT_EQ(ed.fileDialog.directory, root());
}

// Names on disk are UTF-8: each character is shown as its code page 437
// glyph ("?" where there is none, and for bytes that are no UTF-8), and an
// entry chosen is given back as it is on disk.
TEST_F(FileDialog, UtfEightNamesAreShownWithTheirGlyphsAndChosenAsTheyAre) {
  Touch("gr\xC3\xBC\xC3\x9F" "e.hlp");
  Touch("snow\xE2\x98\x83.hlp");
  Touch("bad\xFF.hlp");
  fe.Key(kKeyDown);
  fe.Key(kKeyEnter);
  EXPECT_EQ(Select(), "gr\xC3\xBC\xC3\x9F" "e.hlp");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"bad?.hlp", "gr\x81\xE1" "e.hlp", "snow?.hlp", "../"}));
}

// A name typed in the field (code page 437 cells) is looked for in UTF-8.
TEST_F(FileDialog, ATypedNameIsTakenInUtfEight) {
  Touch("x\xC3\xA9.hlp");
  for (int key : {int{'x'}, 130, int{'.'}, int{'h'}, int{'l'}, int{'p'}, int{kKeyEnter}}) fe.Key(key);
  EXPECT_EQ(Select(), "x\xC3\xA9.hlp");
  std::filesystem::create_directory(dir / "d\xC3\xA9j\xC3\xA0");
  for (int key : {int{'d'}, 130, int{'j'}, 133, int{'/'}, int{kKeyEnter}, int{kKeyEsc}}) fe.Key(key);
  EXPECT_EQ(Select(), "");
  EXPECT_EQ(directory, root() + "d\xC3\xA9j\xC3\xA0/");
  // The directory line shows it with its glyphs.
  EXPECT_EQ(FrameText(fe.frames.back(), 9, 7, static_cast<int>(root().size()) + 5), root() + "d\x82j\x85/");
  // Save As writes the typed name in UTF-8 too.
  OpenFixture("a.hlp", {Full("one")});
  fe.Type("\x82t");
  fe.Key(kKeyEnter);
  ASSERT_TRUE(SaveHelpFileAs(ed, {}));
  EXPECT_TRUE(std::filesystem::exists(dir / "\xC3\xA9t.hlp"));
  EXPECT_EQ(ed.helpFileName, "\xC3\xA9t.hlp");
}

// Names too long for their column are shortened in the list; the highlighted
// one is shown in full on the name line.
TEST_F(FileDialog, TheHighlightedLongNameIsShownInFullOnTheNameLine) {
  Touch("a-long-help-file-name-number-one.hlp");
  Touch("a-long-help-file-name-number-two.hlp");
  Touch("short.hlp");
  fe.Key(kKeyDown);
  fe.Key(kKeyDown);
  fe.Key(kKeyEsc);
  EXPECT_EQ(Select(), "");
  ASSERT_GE(fe.frames.size(), 3u);
  auto nameLine = [&](size_t frame) {
    std::string t = FrameText(fe.frames[frame], 7, 18, 54);
    return t.substr(0, t.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(nameLine(fe.frames.size() - 3), "a-long-help-file-name-number-one.hlp");
  EXPECT_EQ(nameLine(fe.frames.size() - 2), "a-long-help-file-name-number-two.hlp");
  EXPECT_EQ(nameLine(fe.frames.size() - 1), "*.hlp");  // a name shown whole: the pattern
}

TEST(FileDialogNames, LongNamesAreShortenedApart) {
  std::vector<std::string> names = {"short.hlp", "averyverylongname.hlp", "averyverylongnamf.hlp",
                                    "twelve_chars", "a_long_directory_name/"};
  std::vector<std::string> fitted = FitListNames(names);
  EXPECT_EQ(fitted[0], "short.hlp");
  EXPECT_EQ(fitted[3], "twelve_chars");
  for (const std::string& f : fitted) EXPECT_LE(f.size(), 12u) << f;
  EXPECT_NE(fitted[1], fitted[2]);
  EXPECT_EQ(fitted[1].substr(fitted[1].size() - 4), ".hlp");
  EXPECT_EQ(fitted[4].back(), '/');
  EXPECT_EQ(NormalizeDirectory("/a/b/../c/./"), "/a/c/");
  EXPECT_EQ(NormalizeDirectory("/../"), "/");
}

}  // namespace
