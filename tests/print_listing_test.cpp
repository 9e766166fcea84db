/*
 * Checks the listing first as plain text, then through the dialogs that choose where it goes, and
 * finally as a file or a print job. Dialog tests queue keys, clicks and clock ticks before the
 * call that consumes them, and afterwards search the recorded frames for what was shown. File
 * tests make chosen file operations fail and compare the directory with what it held before. The
 * printer test runs against a print server of its own and reads the resulting PDF back as text.
 */
#include "editor/print_listing.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "common/print_service.h"
#include "tests/editor_fixture.h"
#include "tests/storage_fixture.h"

namespace {

// Pads with blanks to 20 characters and would cut a longer text to the same width.
std::string Title(const std::string& text) {
  std::string t = text;
  t.resize(20, ' ');
  return t;
}

std::vector<std::string> Titles(int n) {
  std::vector<std::string> titles;
  for (int s = 1; s <= n; ++s) titles.push_back(Title("Title " + std::to_string(s)));
  return titles;
}

const std::string kRule = std::string(79, '-') + "\r\n";
const std::string kColumns =
    "Scrn#   Screen Title                     Scrn#   Screen Title\r\n";

// Makes six lines. The caller pads nameField: 16 characters of label, a field of 56 and the 6 of
// "Page 1" give a line of 78.
std::string Header(const std::string& nameField, int page) {
  return kRule + "   SCRIBOX Help Screen Editor - Listing of Help Screens\r\n" +
         "Listing of file " + nameField + "Page " + std::to_string(page) + "\r\n" + kRule +
         kColumns + kRule;
}

// Splits a listing into pages (each without its form feed) and the pages
// into lines (without CR LF).
std::vector<std::vector<std::string>> Pages(const std::string& text) {
  std::vector<std::vector<std::string>> pages;
  size_t at = 0;
  // A form feed at the very end leaves at equal to the size, so no empty page is added after the
  // last one.
  while (at < text.size()) {
    size_t ff = text.find('\f', at);
    if (ff == std::string::npos) ff = text.size();
    std::vector<std::string> lines;
    std::string page = text.substr(at, ff - at);
    for (size_t p = 0; p < page.size();) {
      size_t end = page.find("\r\n", p);
      EXPECT_NE(end, std::string::npos) << "a line without CR LF";
      // Without this break, npos + 2 would wrap round to 1 and the loop would never end.
      if (end == std::string::npos) break;
      lines.push_back(page.substr(p, end - p));
      p = end + 2;
    }
    pages.push_back(lines);
    at = ff + 1;
  }
  return pages;
}

TEST(ListingText, OneScreenIsOnePageExactly) {
  const std::string name = "c:/docs/demo.hlp";
  std::string want = Header("C:/DOCS/DEMO.HLP" + std::string(40, ' '), 1) +
                     "   1    Only screen         \r\n\f";
  EXPECT_EQ(ListingText({Title("Only screen")}, name), want);
  // The header line of the name is 78 characters.
  EXPECT_EQ(Pages(want)[0][2].size(), 78u);
}

// A page takes 108 screens, running down the left column before the right one starts. Entry line k
// of page p therefore shows screen (p - 1) * 108 + k and, beside it, the screen 54 higher. With
// 255 screens, page 3 starts at 217 and has 255 - 216 = 39 lines, none with a right-hand entry.
TEST(ListingText, PagesHoldTwoColumnsOf54) {
  struct Case {
    int screens;
    std::vector<int> entryLines;  // per page
    // A few lines written out: page, entry line, its text.
    std::vector<std::tuple<int, int, std::string>> lines;
  } cases[] = {
      {54, {54}, {{1, 54, "  54    Title 54            "}}},
      {55,
       {54},
       {{1, 1, "   1    Title 1                            55    Title 55            "},
        {1, 2, "   2    Title 2             "}}},
      {60,
       {54},
       {{1, 6, "   6    Title 6                            60    Title 60            "},
        {1, 7, "   7    Title 7             "},
        {1, 54, "  54    Title 54            "}}},
      {108, {54}, {{1, 54, "  54    Title 54                          108    Title 108           "}}},
      {109, {54, 1}, {{2, 1, " 109    Title 109           "}}},
      {255,
       {54, 54, 39},
       {{2, 1, " 109    Title 109                         163    Title 163           "},
        {2, 54, " 162    Title 162                         216    Title 216           "},
        {3, 1, " 217    Title 217           "},
        {3, 39, " 255    Title 255           "}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screens);
    const std::string text = ListingText(Titles(c.screens), "a.hlp");
    ASSERT_EQ(text.back(), '\f');
    auto pages = Pages(text);
    ASSERT_EQ(pages.size(), c.entryLines.size());
    for (size_t p = 0; p < pages.size(); ++p) {
      ASSERT_EQ(pages[p].size(), 6 + static_cast<size_t>(c.entryLines[p]));
      const std::string header = Header("A.HLP" + std::string(51, ' '), static_cast<int>(p) + 1);
      std::string got;
      for (int i = 0; i < 6; ++i) got += pages[p][static_cast<size_t>(i)] + "\r\n";
      EXPECT_EQ(got, header);
    }
    for (const auto& [page, k, line] : c.lines)
      EXPECT_EQ(pages[static_cast<size_t>(page - 1)][static_cast<size_t>(5 + k)], line);
  }
}

TEST(ListingText, LongNamesAndGlyphs) {
  // Exactly fills the field, so "Page" follows with no blank between.
  const std::string name56(56, 'n');
  const std::string name70 = "/home/author/" + std::string(57, 'x');
  struct Case {
    std::string name;
    std::string line;
  } cases[] = {
      {name56, "Listing of file " + std::string(56, 'N') + "Page 1"},
      // No room for the field: one blank keeps "Page" apart.
      {name70, "Listing of file /HOME/AUTHOR/" + std::string(57, 'X') + " Page 1"},
      // Names are UTF-8 on disk: the field counts characters.
      {"\xC3\xA9t\xC3\xA9.hlp", "Listing of file \xC3\xA9T\xC3\xA9.HLP" + std::string(49, ' ') + "Page 1"},
  };
  // In the last case the name has 7 characters in 9 bytes, so 49 blanks fill the field of 56. Only
  // the ASCII letters are put in upper case; the accented ones stay as they are.
  for (const Case& c : cases) EXPECT_EQ(Pages(ListingText({Title("x")}, c.name))[0][2], c.line);
  // Code page 437 titles become the UTF-8 of their glyphs; code 0 a blank.
  std::string title = Title("\xC9\xCD\xBB Box");
  title[19] = '\0';
  EXPECT_EQ(Pages(ListingText({title}, "a"))[0][6],
            "   1    \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 Box             ");
}

using PrintDialog = EditorInTempDir;

TEST_F(PrintDialog, DrawsItsTextsAndTakesKeysAndClicks) {
  // Esc at once: the dialog as drawn, with LPT1 selected.
  fe.Key(kKeyEsc);
  EXPECT_EQ(SendOutputTo(ed), kPrintAbort);
  // The last frame is the dialog as it stood when it waited for the Esc. FrameText gives the raw
  // cell codes, so the expected strings use code page bytes and not UTF-8.
  const CellBuffer& f = fe.frames.back();
  EXPECT_EQ(FrameText(f, 7, 34, 14), "Send output to");
  EXPECT_EQ(FrameText(f, 8, 25, 32), "\xC7" + std::string(30, '\xC4') + "\xB6");
  EXPECT_EQ(FrameText(f, 14, 25, 32), "\xC7" + std::string(30, '\xC4') + "\xB6");
  EXPECT_EQ(FrameText(f, 15, 28, 26), "Click on choice or use \x18/\x19");
  EXPECT_EQ(FrameText(f, 16, 27, 28), "<ENTER> accept   <ESC> abort");
  EXPECT_EQ(FrameAttr(f, 9, 34), 7);
  EXPECT_EQ(FrameAttr(f, 9, 47), 7);
  EXPECT_EQ(FrameAttr(f, 9, 42), 15);
  EXPECT_EQ(FrameAttr(f, 11, 42), 127);
  EXPECT_EQ(FrameAttr(f, 13, 39), 127);
  EXPECT_EQ(FrameAttr(f, 11, 34), 112);

  struct Case {
    // For example 2000 + 9 * 100 + 28 = 2928 is split again into row 9, column 28. Key codes used
    // here have to stay below 2000.
    std::vector<int> keys;  // a click is given as 2000 + row * 100 + col
    int ticks;              // pause when the choice moves the highlight
    int want;
    int rowAfter;
  } cases[] = {
      {{kKeyEnter}, 0, kPrintLpt1, 9},
      {{kKeyUp, kKeyEnter}, 0, kPrintFile, 13},  // wraps from LPT1 to File
      {{kKeyDown, kKeyEnter}, 0, kPrintLpt1, 9},  // and from File to LPT1
      {{'2'}, 2, kPrintLpt2, 11},
      {{'x', kKeyTab, 'f'}, 2, kPrintFile, 13},
      {{'F'}, 0, kPrintFile, 13},
      {{2000 + 9 * 100 + 28}, 2, kPrintLpt1, 9},
      {{2000 + 12 * 100 + 40, 2000 + 13 * 100 + 53}, 2, kPrintFile, 13},
      {{2000 + 16 * 100 + 27}, 0, kPrintFile, 13},
      {{2000 + 16 * 100 + 48}, 0, kPrintAbort, 13},
  };
  // The cases depend on their order, since ed.printRow carries the selected row from one to the
  // next. 'F' needs no pause because the case before it already left the highlight on row 13,
  // while the click on row 9 moves it and takes two ticks. In the case with two clicks the one on
  // row 12 chooses nothing, and the second one picks File.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    for (int k : c.keys)
      if (k >= 2000)
        fe.Click((k - 2000) / 100, (k - 2000) % 100);
      else
        fe.Key(k);
    if (c.ticks) fe.Ticks(c.ticks);
    uint32_t before = fe.clock;
    EXPECT_EQ(SendOutputTo(ed), c.want);
    EXPECT_TRUE(fe.ScriptDone());
    // The clock may advance only by the pause, so a choice that leaves the highlight in place has
    // to return without any delay.
    EXPECT_EQ(fe.clock - before, static_cast<uint32_t>(c.ticks));
    EXPECT_EQ(ed.printRow, c.rowAfter);
  }
  // The display and the pointer come back as they were.
  FillWithPattern(con);
  CellBuffer before = con.cells;
  HideMouse(con);  // as the main loop runs commands
  int hidden = con.hideCount;
  fe.Key(kKeyEsc);
  // Esc ends the command at the dialog, so what is compared is the dialog's own drawing and
  // removal, and its balance of showing and hiding the pointer.
  PrintListing(ed);
  EXPECT_EQ(con.cells, before);
  EXPECT_EQ(con.hideCount, hidden);
}

TEST_F(PrintDialog, WithoutAMouseTheHintSaysArrows) {
  fe.mouse = false;
  // The console is set up again after the flag has changed, so that its set-up meets a front end
  // without a mouse.
  ConsoleInit(con, &fe);
  fe.Key(kKeyEsc);
  SendOutputTo(ed);
  EXPECT_EQ(FrameText(fe.frames.back(), 15, 27, 28), "Use the arrow keys to select");
}

// A name that already has an extension is kept. The dot in "sub.d/list" belongs to the directory,
// so that name still gets .LST. A name of blanks alone is refused just as Esc is.
TEST_F(PrintDialog, FileNameGetsTheExtensionAndBlankIsEsc) {
  struct Case {
    std::string typed;
    int last;
    bool want;
    std::string name;
  } cases[] = {
      {"report", kKeyEnter, true, "report.LST"},
      {"out.txt", kKeyEnter, true, "out.txt"},
      {"sub.d/list", kKeyEnter, true, "sub.d/list.LST"},
      {"report", kKeyEsc, false, ""},
      {"   ", kKeyEnter, false, ""},
  };
  for (const Case& c : cases) {
    fe.Type(c.typed);
    fe.Key(c.last);
    std::string name;
    EXPECT_EQ(AskListingName(ed, name), c.want) << c.typed;
    if (c.want) {
      EXPECT_EQ(name, c.name);
    }
  }
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Name of file to save to?"));
}

// Runs Print Info to a file named report through the dialogs.
void PrintToReport(Editor& ed, HeadlessFrontend& fe) {
  // Starting from LPT1 makes 'f' move the highlight, which uses up the two ticks queued below.
  // With File already selected there would be no pause to take them. The caller runs PrintListing
  // afterwards to consume the script.
  ed.printRow = 9;
  fe.Key('f');
  fe.Ticks(2);
  fe.Type("report");
  fe.Key(kKeyEnter);
}

TEST_F(PrintDialog, ListingFileWithBackup) {
  OpenFixture("demo.hlp", {Full("one", "First"), Full("two", "Second")});
  PrintToReport(ed, fe);
  PrintListing(ed);
  EXPECT_TRUE(fe.ScriptDone());
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Printing.."));
  const Bytes firstBytes = ReadBytes(dir / "report.LST");
  const std::string first(firstBytes.begin(), firstBytes.end());
  std::vector<std::string> titles = {Title("First"), Title("Second")};
  EXPECT_EQ(first, ListingText(titles, "demo.hlp"));

  // Titles as they stand now; the first listing becomes the backup, and an
  // older backup goes.
  WriteBytes(dir / "report.bak", {'o', 'l', 'd'});
  // Changes the title in memory only, without storing the help file, so finding it in the second
  // listing shows that titles come from the editor's table. The table counts screens from 1, which
  // makes this the one called "Second".
  std::copy_n("Renamed", 7, ed.screens[2].title.begin());
  fe.Key(kKeyEnter);  // File is selected now
  fe.Type("report");
  fe.Key(kKeyEnter);
  PrintListing(ed);
  EXPECT_TRUE(fe.ScriptDone());
  Bytes bak = ReadBytes(dir / "report.bak");
  EXPECT_EQ(std::string(bak.begin(), bak.end()), first);
  Bytes second = ReadBytes(dir / "report.LST");
  EXPECT_NE(std::string(second.begin(), second.end()).find("Renamed"), std::string::npos);
  // Comparing the whole directory also shows that no temporary file stays behind.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"demo.hlp", "report.LST", "report.bak"}));
}

TEST_F(PrintDialog, AFailedWriteLeavesNoHalfListing) {
  OpenFixture("demo.hlp", {Full("one", "First")});
  WriteBytes(dir / "report.LST", {'k', 'e', 'e', 'p'});
  // Each step of writing the listing failing in turn (the second rename is
  // the listing's own, the first the backup's).
  const struct {
    FileOp op;
    int nth;
  } faults[] = {{FileOp::kWrite, 1}, {FileOp::kSync, 1}, {FileOp::kRename, 2}};
  for (const auto& f : faults) {
    SCOPED_TRACE(static_cast<int>(f.op));
    // Starts again for each fault, so nth counts within a single run of PrintListing.
    int seen = 0;
    // The count rises only for the chosen operation, because && stops at any other. For {kRename,
    // 2} the first rename passes, the second gets ENOSPC, and later ones pass again, which leaves
    // room for putting the old file back. The lambda holds references to f and seen, so it has to
    // be removed before this round of the loop ends.
    ed.files.fault = [&f, &seen](FileOp o) { return o == f.op && ++seen == f.nth ? ENOSPC : 0; };
    PrintToReport(ed, fe);
    fe.Key(' ');  // the message
    PrintListing(ed);
    ed.files.fault = nullptr;
    EXPECT_TRUE(fe.ScriptDone());
    EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Printing.."));
    EXPECT_TRUE(AnyFrameShows(fe.frames, 12, ErrorMessage(ErrorNumberFromErrno(ENOSPC))));
    // When the second rename fails, the old listing has already been moved to the backup name. It
    // must be back under its own name, with no report.bak left.
    EXPECT_EQ(ReadBytes(dir / "report.LST"), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"demo.hlp", "report.LST"}));
    // Otherwise messages from this round would satisfy the searches of the next.
    fe.frames.clear();
  }
  // A backup that cannot be made: the message, nothing written.
  ed.files.fault = [](FileOp o) { return o == FileOp::kRename ? EACCES : 0; };
  PrintToReport(ed, fe);
  fe.Key(' ');
  PrintListing(ed);
  // The frames were cleared at the end of the loop, so this covers the last run alone: the backup
  // is tried before "Printing.." is shown.
  EXPECT_FALSE(AnyFrameShows(fe.frames, 12, "Printing.."));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"demo.hlp", "report.LST"}));
}

// The print server of the test: its own cupsd, two PDF printers.
struct PrintServer : EditorInTempDir {
  std::string server;
  std::string script = std::string(TEST_SOURCE_DIR) + "/tests/print/private_cupsd";
  // True only while the server runs. It lets StopServer be called twice, by a test and again by
  // TearDown, and makes it do nothing after a skipped or failed start.
  bool started = false;

  void SetUp() override {
    EditorInTempDir::SetUp();
    // Skipping comes before anything is created. TearDown still runs after a skip and finds
    // started false.
    if (geteuid() != 0) GTEST_SKIP() << "the PDF printer's backend runs only under a root print server";
    // Its own directory, open to the print service's filter user.
    char name[] = "/tmp/scribox_cups.XXXXXX";
    // mkdtemp writes the final name into its argument, which is why name is an array and not a
    // pointer to a literal. The directory it makes is open to its owner only, hence the chmod.
    server = mkdtemp(name);
    chmod(server.c_str(), 0755);
    started = std::system((script + " start " + server + " >/dev/null 2>&1").c_str()) == 0;
    ASSERT_TRUE(started);
    // Points the CUPS client library at this server's socket, so the calls in the tests do not
    // reach the system's own print server.
    setenv("CUPS_SERVER", (server + "/cups.sock").c_str(), 1);
  }
  void StopServer() {
    if (started) std::system((script + " stop " + server + " >/dev/null 2>&1").c_str());
    started = false;
  }
  void TearDown() override {
    StopServer();
    EditorInTempDir::TearDown();
  }
};

// The PDF the PDF printer made of the job named title, as text; waits (bounded)
// for the job to finish.
std::string PrintedText(const std::string& title) {
  // The printer's output is looked for in the folder PDF under the home directory of the effective
  // user.
  const std::filesystem::path out = std::filesystem::path(getpwuid(geteuid())->pw_dir) / "PDF";
  // 600 rounds with a sleep of 100 ms give the job about a minute, plus the time spent reading.
  // After that the result is an empty string.
  for (int i = 0; i < 600; ++i) {
    std::error_code ec;
    // With ec given, a folder that does not exist yet yields no entries instead of an exception,
    // and the next round looks again.
    for (const auto& e : std::filesystem::directory_iterator(out, ec)) {
      const std::string file = e.path().string();
      // Searching backwards from position 0 can match only there, so this keeps the files whose
      // names begin with title.
      if (e.path().filename().string().rfind(title, 0) != 0) continue;
      std::string text;
      FILE* p = popen(("pdftotext '" + file + "' - 2>/dev/null").c_str(), "r");
      char buf[4096];
      for (size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
      // A PDF still being written can make pdftotext fail or give no text; it is then left in
      // place for a later round. Once read it is removed, so a later search cannot find it again.
      if (p && pclose(p) == 0 && !text.empty()) {
        std::filesystem::remove(e.path());
        return text;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "";
}

// Goes from a working printer to a stopped one and then to no server at all, so the steps cannot
// be reordered.
TEST_F(PrintServer, PortsFollowTheDestinations) {
  EXPECT_EQ(PrinterDestination(1), "alpha");
  EXPECT_EQ(PrinterDestination(2), "beta");
  EXPECT_TRUE(PrinterReady(1));
  EXPECT_FALSE(PrinterReady(2));  // stopped

  // LPT1: the listing reaches the printer as text.
  const std::string name = "listing" + std::to_string(getpid()) + ".hlp";
  // The process number in the name sets this job's output apart from what other runs may have left
  // in the folder.
  OpenFixture(name, {Full("one", "Alpha screen"), Full("two", "Beta screen")});
  fe.Key(kKeyEnter);
  PrintListing(ed);
  EXPECT_TRUE(fe.ScriptDone());
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Printing.."));
  const std::string printed = PrintedText("listing" + std::to_string(getpid()));
  EXPECT_NE(printed.find("Alpha screen"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Beta screen"), std::string::npos);

  // LPT2 is stopped.
  fe.Key('2');
  // The highlight moves from LPT1 to LPT2, so the pause is taken; the blank queued next dismisses
  // the message.
  fe.Ticks(2);
  fe.Key(' ');
  PrintListing(ed);
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Printer not ready"));

  // With the server gone nothing is ready.
  StopServer();
  EXPECT_FALSE(PrinterReady(1));
  // The stopped printer has already shown the same message, so the old frames must go before it is
  // looked for again.
  fe.frames.clear();
  fe.Key('1');
  fe.Ticks(2);
  fe.Key(' ');
  PrintListing(ed);
  EXPECT_TRUE(fe.ScriptDone());
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Printer not ready"));
}

}  // namespace

namespace {

TEST_F(PrintDialog, F1InEitherDialogShowsThePrintPage) {
  ed.ownHelpFile = OwnHelpFile(6);
  fe.Key(kKeyF1);
  fe.Key(kKeyEsc);  // leaves the help
  fe.Key(kKeyEsc);
  EXPECT_EQ(SendOutputTo(ed), kPrintAbort);
  EXPECT_TRUE(AnyFrameShows(fe.frames, 13, "Help 6"));
  fe.frames.clear();
  // A right click inside the dialog opens the same page as F1. The first Esc below closes the help
  // and the second the name dialog, which then returns false.
  fe.Click(14, 30, kButtonRight);
  fe.Key(kKeyEsc);
  fe.Key(kKeyEsc);
  std::string name;
  EXPECT_FALSE(AskListingName(ed, name));
  EXPECT_TRUE(AnyFrameShows(fe.frames, 13, "Help 6"));
  EXPECT_TRUE(fe.ScriptDone());
}

}  // namespace
