#include "common/help_viewer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/headless_frontend.h"
#include "tests/help_fixtures.h"
#include "tests/recording_frontend.h"

namespace {

struct Rig {
  explicit Rig(int rows = 25, int cols = 80, int colours = 256)
      : fe(rows, cols, colours, true) {
    ConsoleInit(con, &fe, rows, cols);
    // A background that differs from cell to cell, so any cell left wrong
    // after the viewer shows.
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c)
        PutCell(con, r, c, static_cast<uint8_t>('a' + (r * 7 + c) % 26),
                static_cast<uint8_t>(1 + (r + c) % 15));
    background = con.cells;
  }

  bool View(const ViewerHost& host, const std::string& path, int screen = 1, int top = 0,
            int left = 0, bool displayOnly = false) {
    shown = screen;
    return ViewHelp(con, files, host, path, shown, top, left, displayOnly);
  }

  uint16_t FrameCell(size_t frame, int row, int col) const {
    return fe.frames.at(frame)[static_cast<size_t>(row - 1) * con.cols + (col - 1)];
  }

  uint16_t Background(int row, int col) const {
    return background[static_cast<size_t>(row - 1) * con.cols + (col - 1)];
  }

  RecordingFrontend fe;
  Console con;
  Files files;
  CellBuffer background;
  int shown = 0;
};

ViewerHost EditorHostCollecting(std::vector<std::string>& messages) {
  ViewerHost h = EditorViewerHost();
  h.reportFailure = [&messages](const std::string& text) { messages.push_back(text); };
  return h;
}

std::pair<int, int> CursorAt(const CursorState& c) { return {c.row, c.col}; }

// Rows of letters, so a cell's character tells which screen drew it.
FixtureScreen Filled(int height, int width, char ch, std::vector<LinkEntry> links = {}) {
  return TextScreen(height, width, std::vector<std::string>(static_cast<size_t>(height),
                                                            std::string(static_cast<size_t>(width), ch)),
                    std::move(links));
}

}  // namespace

TEST(HelpViewer, PlacesTheImageCentredOrAsRequestedAndKeepsItOnTheDisplay) {
  struct Case {
    const char* what;
    bool resident;
    int rows, cols, height, width, top, left;
    int wantTop, wantLeft;
  };
  const Case cases[] = {
      {"centred", false, 25, 80, 20, 40, 0, 0, 3, 21},
      {"top moved up to fit", false, 25, 80, 10, 20, 20, 0, 16, 31},
      {"left moved in to fit", false, 25, 80, 5, 30, 0, 60, 11, 51},
      {"as requested", false, 25, 80, 5, 10, 2, 4, 2, 4},
      {"full screen", false, 25, 80, 25, 80, 0, 0, 1, 1},
      {"43 rows", false, 43, 80, 11, 21, 0, 0, 17, 30},
      {"resident always centres", true, 25, 80, 10, 20, 2, 2, 8, 31},
      {"resident on a wide terminal", true, 30, 120, 10, 20, 0, 0, 11, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig(c.rows, c.cols);
    std::string path = WriteFixture("place.hlp", BuildHelpFile({Filled(c.height, c.width, '#')}));
    rig.fe.Key(kKeyEsc);
    rig.View(c.resident ? ResidentViewerHost() : EditorViewerHost(), path, 1, c.top, c.left);
    ASSERT_EQ(rig.fe.frames.size(), 1u);
    EXPECT_EQ(CellChar(rig.FrameCell(0, c.wantTop, c.wantLeft)), '#');
    EXPECT_EQ(CellChar(rig.FrameCell(0, c.wantTop + c.height - 1, c.wantLeft + c.width - 1)), '#');
    if (c.wantTop > 1) {
      EXPECT_EQ(rig.FrameCell(0, c.wantTop - 1, c.wantLeft), rig.Background(c.wantTop - 1, c.wantLeft));
    }
    if (c.wantLeft > 1) {
      EXPECT_EQ(rig.FrameCell(0, c.wantTop, c.wantLeft - 1), rig.Background(c.wantTop, c.wantLeft - 1));
    }
    EXPECT_EQ(rig.con.cells, rig.background);
  }
}

TEST(HelpViewer, EscPutsBackDisplayCursorAndMouse) {
  Rig rig;
  SetCursor(rig.con, 7, 9);
  SetCursorShape(rig.con, 2, 5);
  MouseWindow(rig.con, 2, 2, 20, 70);
  FeedMouse(rig.con, 5, 6, 0);
  HideMouse(rig.con);
  HideMouse(rig.con);
  MouseSaved mouseBefore = SaveMouseState(rig.con);
  std::string path =
      WriteFixture("esc.hlp", BuildHelpFile({Filled(10, 30, 'x', {{2, 3, 6, 1}})}));
  rig.fe.Key(kKeyEsc);
  EXPECT_TRUE(rig.View(EditorViewerHost(), path));
  EXPECT_EQ(rig.con.cells, rig.background);
  EXPECT_EQ(rig.con.cursor.row, 7);
  EXPECT_EQ(rig.con.cursor.col, 9);
  EXPECT_EQ(rig.con.cursor.startLine, 2);
  EXPECT_EQ(rig.con.cursor.stopLine, 5);
  MouseSaved mouseAfter = SaveMouseState(rig.con);
  EXPECT_EQ(mouseAfter.hideCount, mouseBefore.hideCount);
  EXPECT_EQ(mouseAfter.maxCol, 70);
  EXPECT_EQ(mouseAfter.row, 5);
  EXPECT_EQ(rig.shown, 1);
  EXPECT_EQ(FileErrorNumber(rig.files), 0);
}

TEST(HelpViewer, TabAndShiftTabGoInReadingOrderAndWrapByTableOrder) {
  // Table order differs from reading order; links 2 and 4 share a position.
  Rig rig;
  std::string path = WriteFixture(
      "tab.hlp", BuildHelpFile({Filled(4, 20, '.', {{1, 10, 12, 1}, {2, 5, 6, 1}, {1, 3, 4, 1}, {2, 5, 7, 1}})}));
  for (int key : {kKeyTab, kKeyTab, kKeyShiftTab, kKeyShiftTab, kKeyEsc}) rig.fe.Key(key);
  rig.View(EditorViewerHost(), path, 1, 1, 1);
  std::vector<std::pair<int, int>> cursors;
  for (const CursorState& c : rig.fe.cursors) {
    EXPECT_TRUE(c.visible);
    cursors.push_back(CursorAt(c));
  }
  std::vector<std::pair<int, int>> want = {{1, 10}, {2, 5}, {1, 10}, {1, 3}, {2, 5}};
  EXPECT_EQ(cursors, want);
}

// On a 24-row terminal a 25-row screen shows without its last row, whose
// links Tab passes over; a taller one is refused with the buzz.
TEST(HelpViewer, ResidentCutsTheLastRowOfAScreenOneRowTooTall) {
  FixtureScreen tall = Filled(25, 40, '.', {{2, 3, 5, 1}, {25, 3, 5, 1}, {10, 3, 5, 1}});
  tall.text[23] = std::string(40, 'L');  // the last row shown
  tall.text[24] = std::string(40, 'X');  // the row cut off
  std::string path = WriteFixture("tall.hlp", BuildHelpFile({tall, Filled(26, 40, '-')}));
  Rig rig(24, 80);
  for (int key : {kKeyTab, kKeyTab, kKeyTab, kKeyEsc}) rig.fe.Key(key);
  EXPECT_TRUE(rig.View(ResidentViewerHost(), path));
  size_t frame = 0;
  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(CellChar(rig.FrameCell(frame, row, 21)), row == 24 ? 'L' : '.') << row;
  std::vector<std::pair<int, int>> cursors;
  for (const CursorState& c : rig.fe.cursors) cursors.push_back(CursorAt(c));
  std::vector<std::pair<int, int>> want = {{2, 23}, {10, 23}, {2, 23}, {10, 23}};
  EXPECT_EQ(cursors, want);
  EXPECT_EQ(rig.con.cells, rig.background);

  Rig taller(24, 80);
  taller.fe.Key(kKeyEsc);
  EXPECT_FALSE(taller.View(ResidentViewerHost(), path, 2));
  EXPECT_EQ(taller.fe.lowBuzzes, 1);
  // The editor keeps its display's rows: no cut there.
  Rig editor(24, 80);
  editor.fe.Key(kKeyEsc);
  EXPECT_FALSE(editor.View(EditorViewerHost(), path));
}

TEST(HelpViewer, ArrowsStayInsideTheCursorArea) {
  // A 5 by 8 image at row 1, column 1 with its only link in the top-left cell.
  struct Case {
    bool resident;
    std::vector<int> keys;
    std::pair<int, int> want;
  };
  const std::vector<int> upLeft = {kKeyUp, kKeyLeft, kKeyUp};
  std::vector<int> corner(10, kKeyRight);
  corner.insert(corner.end(), 10, kKeyDown);
  const Case cases[] = {
      {false, upLeft, {1, 1}},
      {false, corner, {5, 8}},
      // The resident centres it at (11, 37); the border cells are out of reach.
      {true, upLeft, {12, 38}},
      {true, corner, {14, 43}},
  };
  for (const Case& c : cases) {
    Rig rig;
    std::string path = WriteFixture("arrows.hlp", BuildHelpFile({Filled(5, 8, '.', {{1, 1, 1, 1}})}));
    for (int key : c.keys) rig.fe.Key(key);
    rig.fe.Key(kKeyEsc);
    rig.View(c.resident ? ResidentViewerHost() : EditorViewerHost(), path, 1, 1, 1);
    EXPECT_EQ(CursorAt(rig.fe.cursors.back()), c.want) << (c.resident ? "resident" : "editor");
  }
}

TEST(HelpViewer, FollowingALinkShowsTheTargetAloneOverTheRestoredDisplay) {
  Rig rig;
  std::string path = WriteFixture(
      "follow.hlp", BuildHelpFile({Filled(20, 60, 'A', {{3, 4, 8, 2}}), Filled(3, 10, 'B', {{2, 2, 3, 1}})}));
  rig.fe.Key(kKeyEnter);
  rig.fe.Key(kKeyEsc);
  rig.View(EditorViewerHost(), path);
  ASSERT_EQ(rig.fe.frames.size(), 2u);
  // Screen 1 at (3, 11); its link's first cell is (5, 14).
  EXPECT_EQ(CursorAt(rig.fe.cursors[0]), std::make_pair(5, 14));
  // Screen 2 at (12, 36); nothing of screen 1 is left around it.
  EXPECT_EQ(CursorAt(rig.fe.cursors[1]), std::make_pair(13, 37));
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      bool inside = r >= 12 && r <= 14 && c >= 36 && c <= 45;
      uint16_t cell = rig.FrameCell(1, r, c);
      if (inside)
        EXPECT_EQ(CellChar(cell), 'B');
      else
        ASSERT_EQ(cell, rig.Background(r, c)) << r << "," << c;
    }
  EXPECT_EQ(rig.shown, 2);
  EXPECT_EQ(rig.con.cells, rig.background);
}

TEST(HelpViewer, EnterTakesTheLastMatchingLinkAndDoesNothingOffALink) {
  Rig rig;
  // Two links cover column 5 of row 1; the later one (to screen 3) counts.
  std::string path = WriteFixture(
      "overlap.hlp",
      BuildHelpFile({Filled(4, 20, 'A', {{1, 5, 9, 2}, {1, 3, 6, 3}}), Filled(2, 4, 'B'), Filled(2, 4, 'C')}));
  // Right from (1,5) to (1,6) is still on both; Down leaves every link.
  for (int key : {kKeyRight, kKeyDown, kKeyEnter, kKeyUp, kKeyEnter, kKeyEsc}) rig.fe.Key(key);
  rig.View(EditorViewerHost(), path, 1, 1, 1);
  ASSERT_EQ(rig.fe.frames.size(), 6u);
  EXPECT_EQ(CellChar(rig.FrameCell(4, 1, 1)), 'A');  // Enter off every link changed nothing
  EXPECT_EQ(CursorAt(rig.fe.cursors[4]), std::make_pair(1, 6));
  EXPECT_EQ(CellChar(rig.FrameCell(5, 1, 1)), 'C');
  EXPECT_EQ(rig.shown, 3);
}

TEST(HelpViewer, ClicksFollowLinksAndTheTopLeftCellLeaves) {
  // Image 4 by 10 at (1, 1); link 1 covers the top-left cell, link 2 at (3, 5).
  auto file = [] {
    return WriteFixture("click.hlp", BuildHelpFile({Filled(4, 10, 'A', {{1, 1, 4, 2}, {3, 5, 7, 2}}),
                                                   Filled(4, 10, 'B', {{2, 2, 3, 1}})}));
  };
  {
    SCOPED_TRACE("top-left cell leaves even on a link");
    Rig rig;
    rig.fe.Click(1, 1);
    rig.View(EditorViewerHost(), file(), 1, 1, 1);
    EXPECT_EQ(rig.shown, 1);
    EXPECT_EQ(rig.con.cells, rig.background);
  }
  {
    SCOPED_TRACE("taken at the release cell");
    Rig rig;
    rig.fe.Mouse(2, 9, kButtonLeft);
    rig.fe.Mouse(3, 6, 0);
    rig.fe.Key(kKeyEsc);
    rig.View(EditorViewerHost(), file(), 1, 1, 1);
    EXPECT_EQ(rig.shown, 2);
  }
  {
    SCOPED_TRACE("editor ignores clicks outside the image");
    Rig rig;
    rig.fe.Click(20, 40);
    rig.fe.Key(kKeyEsc);
    rig.View(EditorViewerHost(), file(), 1, 1, 1);
    EXPECT_EQ(CursorAt(rig.fe.cursors.back()), std::make_pair(1, 1));
  }
  {
    SCOPED_TRACE("resident moves the cursor to a click outside the image");
    Rig rig;
    // Resident centres the image: rows 11 to 14, columns 36 to 45.
    rig.fe.Click(20, 40);
    rig.fe.Key(kKeyEsc);
    rig.View(ResidentViewerHost(), file());
    EXPECT_EQ(CursorAt(rig.fe.cursors.back()), std::make_pair(20, 40));
    EXPECT_EQ(rig.shown, 1);
  }
  // Left down, right down, left up, right up over link 2 (both hosts centre
  // the image here): the editor wants the left button released alone, the
  // resident engine takes the press once every button is up.
  for (bool resident : {false, true}) {
    SCOPED_TRACE(resident ? "resident" : "editor");
    Rig rig;
    for (int buttons : {int{kButtonLeft}, kButtonLeft | kButtonRight, int{kButtonRight}, 0})
      rig.fe.Mouse(13, 40, buttons);
    rig.fe.Key(kKeyEsc);
    rig.View(resident ? ResidentViewerHost() : EditorViewerHost(), file());
    EXPECT_EQ(rig.shown, resident ? 2 : 1);
    // Nothing the reader clicked reaches the program underneath.
    if (resident) {
      EXPECT_EQ(MousePressInfo(rig.con, 0).count, 0);
      EXPECT_EQ(MouseReleaseInfo(rig.con, 1).count, 0);
    }
  }
}

TEST(HelpViewer, AScreenWithoutLinksHidesTheCursorAndIgnoresLinkKeys) {
  Rig rig;
  std::string path = WriteFixture("nolinks.hlp", BuildHelpFile({Filled(6, 20, 'n')}));
  for (int key : {kKeyTab, kKeyShiftTab, kKeyEnter, kKeyDown, kKeyEsc}) rig.fe.Key(key);
  rig.View(EditorViewerHost(), path);
  ASSERT_EQ(rig.fe.frames.size(), 5u);
  for (size_t i = 0; i < rig.fe.frames.size(); ++i) {
    EXPECT_FALSE(rig.fe.cursors[i].visible);
    EXPECT_EQ(rig.fe.frames[i], rig.fe.frames[0]);
  }
  EXPECT_EQ(rig.con.cells, rig.background);
}

TEST(HelpViewer, DisplayOnlyLeavesTheScreenDrawnInTheEditorOnly) {
  std::string path = WriteFixture("title.hlp", BuildHelpFile({Filled(5, 10, 'T', {{1, 1, 2, 1}})}));
  Rig editor;
  editor.View(EditorViewerHost(), path, 1, 0, 0, true);  // no script: it must not wait
  EXPECT_EQ(editor.fe.waits, 0);
  EXPECT_EQ(DisplayText(editor.con, 11, 36, 10), "TTTTTTTTTT");
  EXPECT_EQ(CellAt(editor.con, 10, 36, false), CellChar(editor.Background(10, 36)));
  EXPECT_EQ(editor.con.cursor.row, 1);  // cursor put back

  Rig resident;
  resident.fe.Key(kKeyEsc);
  resident.View(ResidentViewerHost(), path, 1, 0, 0, true);
  EXPECT_EQ(resident.fe.waits, 1);
  EXPECT_EQ(resident.con.cells, resident.background);
}

TEST(HelpViewer, MonochromeEditorTranslatesAttributesAndResidentDoesNot) {
  // 30 = yellow on blue, 112 = black on white, 23 = light grey on blue.
  FixtureScreen s;
  s.height = 1;
  s.width = 3;
  s.rawImage = std::vector<uint8_t>{255, 30, 'a', 255, 112, 'b', 255, 23, 'c'};
  std::string path = WriteFixture("mono.hlp", BuildHelpFile({s}));
  Rig editor(25, 80, 2);
  editor.View(EditorViewerHost(), path, 1, 1, 1, true);
  EXPECT_EQ(CellAt(editor.con, 1, 1, true), 15);
  EXPECT_EQ(CellAt(editor.con, 1, 2, true), 112);
  EXPECT_EQ(CellAt(editor.con, 1, 3, true), 7);

  Rig resident(25, 80, 2);
  resident.fe.Key(kKeyEsc);
  resident.View(ResidentViewerHost(), path);
  // Centred at (13, 39): only the drawing's own mono rule applies.
  EXPECT_EQ(CellAttr(resident.FrameCell(0, 13, 39)), 14);
  EXPECT_EQ(CellAttr(resident.FrameCell(0, 13, 40)), 112);
}

TEST(HelpViewer, FailuresAreReportedByHostAndLeaveTheDisplayRestored) {
  std::string good = WriteFixture("two.hlp", BuildHelpFile({Filled(3, 10, 'A', {{1, 1, 2, 3}, {2, 1, 2, 0}}),
                                                            Filled(3, 10, 'B')}));
  std::vector<uint8_t> unsigned_bytes = BuildHelpFile({Filled(3, 10, 'A')});
  unsigned_bytes[0] = 'X';
  std::string noSignature = WriteFixture("nosig.hlp", unsigned_bytes);
  std::string tall = WriteFixture("tall.hlp", BuildHelpFile({Filled(30, 10, 'T')}));
  struct Case {
    const char* what;
    std::string path;
    int screen;
    std::vector<int> keys;
    int accessFault;  // errno the file layer fails with, or 0
    std::string editorMessage;  // empty: the editor closes quietly
    int editorError;
    int residentBuzzes;
  };
  const Case cases[] = {
      {"missing file", FixturePath("absent.hlp"), 1, {}, 0, "Help file not found", 53, 1},
      {"open refused", good, 1, {}, EACCES, "Access denied", 75, 1},
      {"screen above N", good, 3, {}, 0, "", 0, 1},
      {"screen 0", good, 0, {}, 0, "", 0, 1},
      {"link target above N", good, 1, {kKeyEnter}, 0, "", 0, 1},
      {"link target 0", good, 1, {kKeyDown, kKeyEnter}, 0, "", 0, 1},
      {"screen taller than the display", tall, 1, {}, 0, "", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool resident : {false, true}) {
      Rig rig;
      std::vector<std::string> messages;
      ViewerHost host = resident ? ResidentViewerHost() : EditorHostCollecting(messages);
      if (c.accessFault != 0) {
        int fault = c.accessFault;
        rig.files.fault = [fault](FileOp op) { return op == FileOp::kOpen ? fault : 0; };
      }
      for (int key : c.keys) rig.fe.Key(key);
      EXPECT_EQ(rig.View(host, c.path, c.screen), !c.keys.empty());  // shown before the link
      // A bad link leaves the number of the screen last seen, not its target.
      EXPECT_EQ(rig.shown, c.screen);
      EXPECT_EQ(rig.con.cells, rig.background);
      EXPECT_TRUE(rig.fe.ScriptDone());  // the failure ended the viewer at once
      if (resident) {
        EXPECT_EQ(rig.fe.lowBuzzes, c.residentBuzzes);
      } else {
        EXPECT_EQ(rig.fe.lowBuzzes, 0);
        EXPECT_EQ(messages, c.editorMessage.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{c.editorMessage});
        EXPECT_EQ(FileErrorNumber(rig.files), c.editorError);
      }
    }
  }
  {
    SCOPED_TRACE("signature");
    Rig editor;
    editor.fe.Key(kKeyEsc);
    editor.View(EditorViewerHost(), noSignature);
    EXPECT_EQ(CellChar(editor.FrameCell(0, 12, 36)), 'A');
    Rig resident;
    resident.View(ResidentViewerHost(), noSignature);
    EXPECT_EQ(resident.fe.lowBuzzes, 1);
    EXPECT_EQ(resident.con.cells, resident.background);
  }
}

TEST(HelpViewer, ResidentReadsTheFirstHundredLinksOnly) {
  std::vector<LinkEntry> links;
  for (int i = 0; i < 120; ++i) links.push_back({static_cast<int16_t>(1 + i / 10), static_cast<int16_t>(1 + 3 * (i % 10)), static_cast<int16_t>(2 + 3 * (i % 10)), 1});
  std::string path = WriteFixture("many.hlp", BuildHelpFile({Filled(14, 30, '.', links)}));
  for (bool resident : {false, true}) {
    Rig rig;
    rig.fe.Key(kKeyShiftTab);
    rig.fe.Key(kKeyEsc);
    rig.View(resident ? ResidentViewerHost() : EditorViewerHost(), path, 1, 1, 1);
    // Shift+Tab from link 1 goes to the last link read.
    int top = resident ? 6 : 1, left = resident ? 26 : 1;
    int last = resident ? 99 : 119;
    EXPECT_EQ(CursorAt(rig.fe.cursors[1]), std::make_pair(top + last / 10, left + 3 * (last % 10)));
  }
}

// Damaged and hostile files: whatever they hold, nothing is drawn outside the
// image rectangle while a screen is shown, and the display comes back whole.
TEST(HelpViewer, DamagedFilesNeverDrawOutsideTheImageAndEndWithTheDisplayRestored) {
  // Every damaged screen is 5 by 10, so centred at rows 11..15, columns 36..45.
  const int top = 11, left = 36, bottom = 15, right = 45;
  auto base = [] { return Filled(5, 10, 'D', {{2, 2, 4, 1}}); };
  auto bytesOf = [](std::vector<FixtureScreen> screens) { return BuildHelpFile(screens); };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    std::vector<uint8_t> b = bytesOf({base(), base()});
    b.resize(ScreenRecordOffset(2) + 10);
    cases.push_back({"table cut short", b});
  }
  {
    std::vector<uint8_t> b = bytesOf({base()});
    b.resize(b.size() - 3);
    cases.push_back({"data cut short", b});
  }
  cases.push_back({"empty file", {}});
  cases.push_back({"header only", {'V', 'Q', 'M'}});
  cases.push_back({"no screens", {'V', 'Q', 'M', 0, 0, 0}});
  {
    std::vector<uint8_t> b = bytesOf({base()});
    b[ScreenRecordOffset(1)] = 0xFF;  // image length far past the end
    b[ScreenRecordOffset(1) + 1] = 0xFF;
    cases.push_back({"image length past the end", b});
  }
  {
    std::vector<uint8_t> b = bytesOf({base()});
    b[ScreenRecordOffset(1) + 8] = 0xF0;  // link bytes past the end
    cases.push_back({"link length past the end", b});
  }
  {
    FixtureScreen s = base();
    s.rawLinks = std::vector<uint8_t>{200, 2, 2, 4, 1};  // count says 200, one present
    cases.push_back({"link count past the block", bytesOf({s})});
  }
  {
    FixtureScreen s = base();
    s.height = 27;  // one row more the resident host shows cut
    cases.push_back({"taller than the display", bytesOf({s})});
  }
  {
    FixtureScreen s = base();
    s.width = 81;
    cases.push_back({"wider than the display", bytesOf({s})});
  }
  {
    FixtureScreen s = base();
    s.height = 0;
    cases.push_back({"no rows", bytesOf({s})});
  }
  {
    FixtureScreen s = base();
    s.rawImage = std::vector<uint8_t>{255, 7, 254, 0, 0, 'X', 254, 255, 255, 'Y', 'Z', 254};
    cases.push_back({"huge run counts and a cut code", bytesOf({s})});
  }
  {
    FixtureScreen s = base();
    s.rawImage = std::vector<uint8_t>{'n', 'o', 255};  // no attribute first, cut attribute code
    cases.push_back({"image without attribute", bytesOf({s})});
  }
  {
    FixtureScreen s = base();
    s.links = {{0, 1, 3, 1}, {9, 1, 3, 1}, {2, 8, 30, 1}, {3, 6, 4, 1}, {4, 0, 2, 1}};
    cases.push_back({"links outside the image", bytesOf({s})});
  }
  {
    FixtureScreen s = base();
    s.links = {{2, 2, 4, 0}, {3, 2, 4, 200}};
    cases.push_back({"link targets 0 and above N", bytesOf({s})});
  }

  // Keys that visit every link and try to follow it, then leave.
  const std::vector<int> keys = {kKeyEnter, kKeyTab,  kKeyEnter, kKeyTab, kKeyEnter, kKeyShiftTab,
                                 kKeyEnter, kKeyDown, kKeyDown,  kKeyDown, kKeyRight, kKeyEnter,
                                 kKeyEsc};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = WriteFixture("damaged.hlp", c.bytes);
    for (bool resident : {false, true}) {
      SCOPED_TRACE(resident ? "resident" : "editor");
      Rig rig;
      std::vector<std::string> messages;
      ViewerHost host = resident ? ResidentViewerHost() : EditorHostCollecting(messages);
      for (int key : keys) rig.fe.Key(key);
      rig.View(host, path);
      EXPECT_EQ(rig.con.cells, rig.background);
      for (size_t w = 0; w < rig.fe.frames.size(); ++w) {
        const CellBuffer& frame = rig.fe.frames[w];
        const CursorState& cursor = rig.fe.cursors[w];
        for (int r = 1; r <= 25; ++r)
          for (int col = 1; col <= 80; ++col) {
            bool inside = r >= top && r <= bottom && col >= left && col <= right;
            size_t i = static_cast<size_t>(r - 1) * 80 + col - 1;
            if (!inside) {
              ASSERT_EQ(frame[i], rig.background[i]) << r << "," << col;
            }
          }
        if (cursor.visible) {
          EXPECT_TRUE(cursor.row >= top && cursor.row <= bottom);
          EXPECT_TRUE(cursor.col >= left && cursor.col <= right);
        }
      }
    }
  }
}

TEST(HelpViewer, BackspaceReturnsAlongTheFollowedLinksInBothHosts) {
  // Screen 1 has two links; the second (to screen 3) is followed after a Tab,
  // and screen 3 links on to screen 2.
  std::string path = WriteFixture(
      "back.hlp", BuildHelpFile({Filled(6, 30, 'A', {{2, 3, 6, 2}, {4, 3, 6, 3}}), Filled(4, 10, 'B'),
                                 Filled(5, 20, 'C', {{3, 3, 5, 2}})}));
  for (ViewerHost host : {EditorViewerHost(), ResidentViewerHost()}) {
    Rig rig;
    // Backspace on the first screen does nothing; then 1 -> 3 -> 2 and back twice.
    for (int key : {kKeyBackspace, kKeyTab, kKeyEnter, kKeyEnter, kKeyBackspace, kKeyBackspace,
                    kKeyBackspace, kKeyEsc})
      rig.fe.Key(key);
    rig.View(host, path);
    ASSERT_EQ(rig.fe.frames.size(), 8u);
    std::string seen;
    for (size_t f = 0; f < rig.fe.frames.size(); ++f) seen += static_cast<char>(CellChar(rig.FrameCell(f, 13, 40)));
    EXPECT_EQ(seen, "AAACBCAA");
    // Back on screen 3 the cursor is on the link that was followed from it,
    // back on screen 1 on its second link, not its first.
    EXPECT_EQ(CursorAt(rig.fe.cursors[5]), std::make_pair(13, 33));
    EXPECT_EQ(CursorAt(rig.fe.cursors[6]), std::make_pair(13, 28));
    EXPECT_EQ(rig.fe.frames[6], rig.fe.frames[2]);  // screen 1 drawn alone again
    EXPECT_EQ(rig.shown, 1);
    EXPECT_EQ(rig.con.cells, rig.background);
  }
}

TEST(HelpViewer, BackspaceRemembersTheLastSixtyFourScreens) {
  // Two screens linking to each other: after 65 links the 65th Backspace
  // finds no older screen and stays on screen 2.
  std::string path = WriteFixture(
      "deep.hlp", BuildHelpFile({Filled(4, 10, 'A', {{1, 1, 3, 2}}), Filled(4, 10, 'B', {{1, 1, 3, 1}})}));
  Rig rig;
  for (int i = 0; i < 65; ++i) rig.fe.Key(kKeyEnter);
  for (int i = 0; i < 65; ++i) rig.fe.Key(kKeyBackspace);
  rig.fe.Key(kKeyEsc);
  rig.View(EditorViewerHost(), path);
  size_t last = rig.fe.frames.size() - 1;
  EXPECT_EQ(CellChar(rig.FrameCell(last, 12, 36)), 'B');
  EXPECT_EQ(CellChar(rig.FrameCell(last - 1, 12, 36)), 'B');
  EXPECT_EQ(CellChar(rig.FrameCell(last - 2, 12, 36)), 'A');
  EXPECT_EQ(rig.shown, 2);
}
