#include "editor/hyperlinks.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/command_table.h"
#include "editor/undo.h"
#include "tests/editor_fixture.h"
#include "tests/help_fixtures.h"

namespace {

std::string Padded(std::string text) {
  text.resize(24, ' ');
  return text;
}

struct LinkFixture : EditorFixture {
  void SetUp() override {
    EditorFixture::SetUp();
    Screens(4, 1);
  }

  // n full screens with titles; the given one current.
  void Screens(int n, int current) {
    static const char* kNames[] = {"Start here", "Colours", "Index of topics", "Keys"};
    ed.screenCount = n;
    for (int s = 1; s <= n; ++s) {
      ed.screens[static_cast<size_t>(s)].size = SizeWord(25, 80);
      SetTitle(ed.screens[static_cast<size_t>(s)],
               s <= 4 ? kNames[s - 1] : "Topic " + std::to_string(s));
    }
    ed.current = current;
  }

  void At(int row, int col) {
    ed.cursorRow = row;
    ed.cursorCol = col;
    SetCursor(con, row, col);
  }

  void Rights(int n) {
    for (int i = 0; i < n; ++i) fe.Key(kKeyRight);
  }

  static void ExpectLink(const LinkEntry& l, int row, int startCol, int endCol, int target) {
    EXPECT_EQ(l.row, row);
    EXPECT_EQ(l.startCol, startCol);
    EXPECT_EQ(l.endCol, endCol);
    EXPECT_EQ(l.target, target);
  }
};

TEST_F(LinkFixture, StretchedLinkIsRecordedWithItsMarkers) {
  PrintAt(con, "see the colours", 5, 5, 7);
  ed.attr = 30;
  At(5, 10);
  Rights(3);          // e = 15
  fe.Key(kKeyEnter);  // stretch done
  fe.Key(kKeyDown);   // entry 2 of screens 2, 3, 4: screen 3
  fe.Key(kKeyEnter);
  AddLink(ed);
  ASSERT_EQ(ed.links.size(), 1u);
  ExpectLink(ed.links[0], 5, 11, 14, 3);
  EXPECT_EQ(CellAt(con, 5, 10, false), kLinkOpenMarker);
  EXPECT_EQ(CellAt(con, 5, 15, false), kLinkCloseMarker);
  EXPECT_EQ(CellAt(con, 5, 10, true), 30);
  EXPECT_EQ(CellAt(con, 5, 15, true), 30);
  EXPECT_EQ(DisplayText(con, 5, 11, 4), "e co");  // the text itself is untouched
  EXPECT_TRUE(ed.changed);
  EXPECT_TRUE(fe.ScriptDone());
  // The picker showed the stretched text as its caption.
  EXPECT_TRUE(AnyFrameShows(fe.frames, 5, "\"e co\""));
}

TEST_F(LinkFixture, LinkCoordinatesAreRelativeToAPartialImage) {
  Screens(3, 2);
  ed.screens[2].size = SizeWord(10, 40);  // rows 8..17, columns 21..60
  At(8, 21);
  fe.Key(kKeyEnter);
  fe.Key(kKeyEnter);
  AddLink(ed);
  ASSERT_EQ(ed.links.size(), 1u);
  ExpectLink(ed.links[0], 1, 2, 2, 1);
}

TEST_F(LinkFixture, RoomForTheLinkNearTheRowEnd) {
  struct Case {
    int width, col;
    bool allowed;
  } cases[] = {{80, 78, true}, {80, 79, false}, {80, 80, false}, {40, 38, true}, {40, 39, false}};
  for (const Case& c : cases) {
    ed.width = c.width;
    for (int s = 1; s <= 4; ++s) ed.screens[static_cast<size_t>(s)].size = SizeWord(25, c.width);
    ed.links.clear();
    ed.changed = false;
    fe.frames.clear();
    CellBuffer before = con.cells;
    At(7, c.col);
    if (c.allowed) {
      Rights(2);  // cannot go past the last column
      fe.Key(kKeyEnter);
      fe.Key(kKeyEnter);
    } else {
      fe.Key(' ');  // dismisses the message
    }
    AddLink(ed);
    EXPECT_TRUE(fe.ScriptDone()) << c.col;
    if (c.allowed) {
      ASSERT_EQ(ed.links.size(), 1u);
      ExpectLink(ed.links[0], 7, c.col + 1, c.col + 1, 2);
      EXPECT_EQ(CellAt(con, 7, c.col, false), kLinkOpenMarker);
      EXPECT_EQ(CellAt(con, 7, c.width, false), kLinkCloseMarker);
    } else {
      EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Can not place a link here")) << c.col;
      EXPECT_TRUE(ed.links.empty());
      EXPECT_EQ(con.cells, before);
      EXPECT_FALSE(ed.changed);
    }
  }
}

TEST_F(LinkFixture, StretchStopsBeforeTheNextLinkAndAtTheLongestText) {
  // A link whose opening marker stands in column 30.
  ed.links.push_back(LinkEntry{4, 31, 35, 2});
  At(4, 20);
  Rights(20);
  fe.Key(kKeyEnter);
  fe.Key(kKeyEnter);
  AddLink(ed);
  ASSERT_EQ(ed.links.size(), 2u);
  // The table is kept in reading order: the new link comes first.
  ExpectLink(ed.links[0], 4, 21, 28, 2);  // closing marker in column 29

  // On another row the link is free up to 67 characters of text.
  At(6, 5);
  Rights(100);
  fe.Key(kKeyLeft);
  fe.Key(kKeyRight);
  fe.Key(kKeyEnter);
  fe.Key(kKeyEnter);
  AddLink(ed);
  ASSERT_EQ(ed.links.size(), 3u);
  ExpectLink(ed.links[2], 6, 6, 72, 2);
  EXPECT_EQ(CellAt(con, 6, 73, false), kLinkCloseMarker);

  // Left never comes nearer than one character of text.
  At(8, 5);
  fe.Key(kKeyLeft);
  fe.Key(kKeyEnter);
  fe.Key(kKeyEnter);
  AddLink(ed);
  ExpectLink(ed.links[3], 8, 6, 6, 2);
}

TEST_F(LinkFixture, RefusalsLeaveEverythingAsItWas) {
  ed.links.push_back(LinkEntry{4, 31, 35, 2});  // markers at columns 30 and 36
  struct Case {
    int col;
    const char* message;
  } cases[] = {{30, "Pre-defined hyperlink"}, {33, "Pre-defined hyperlink"},
               {36, "Pre-defined hyperlink"}, {28, "Can not place a link here"}};
  for (const Case& c : cases) {
    fe.frames.clear();
    CellBuffer before = con.cells;
    At(4, c.col);
    fe.Key(kKeyEsc);
    AddLink(ed);
    EXPECT_TRUE(AnyFrameShows(fe.frames, 12, c.message)) << c.col;
    EXPECT_EQ(ed.links.size(), 1u);
    EXPECT_EQ(con.cells, before);
  }

  ed.links.assign(255, LinkEntry{1, 2, 2, 2});
  fe.frames.clear();
  At(10, 10);
  fe.Key(kKeyEsc);
  AddLink(ed);
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "No more hyperlinks allowed"));
  EXPECT_EQ(ed.links.size(), 255u);
}

TEST_F(LinkFixture, OneScreenFileDoesNothingAtAll) {
  Screens(1, 1);
  At(5, 5);
  CellBuffer before = con.cells;
  AddLink(ed);  // an empty script: any wait would abort the test
  EXPECT_EQ(con.cells, before);
  EXPECT_TRUE(ed.links.empty());
}

TEST_F(LinkFixture, EscPutsTheCellUnderTheOpeningMarkerBack) {
  PrintAt(con, "Hello", 3, 3, 0x1E);
  for (bool inPicker : {false, true}) {
    CellBuffer before = con.cells;
    At(3, 3);
    fe.Key(kKeyRight);
    if (inPicker) fe.Key(kKeyEnter);
    fe.Key(kKeyEsc);
    AddLink(ed);
    EXPECT_EQ(con.cells, before) << inPicker;
    EXPECT_TRUE(ed.links.empty());
    EXPECT_FALSE(ed.changed);
    // The opening marker stood there while stretching.
    EXPECT_EQ(FrameChar(fe.frames.front(), 3, 3), kLinkOpenMarker);
    fe.frames.clear();
  }
}

TEST_F(LinkFixture, UndoTakesTheWholeLinkBack) {
  PrintAt(con, "abcdef", 2, 2, 7);
  CellBuffer before = con.cells;
  At(2, 2);
  fe.Key(kKeyEnter);
  fe.Key(kKeyEnter);
  AddLink(ed);
  ASSERT_EQ(ed.links.size(), 1u);
  int request = kUndoBack;
  UndoStep(ed, request, 1);
  EXPECT_EQ(con.cells, before);
  EXPECT_TRUE(ed.links.empty());
}

TEST_F(LinkFixture, PickerListsTheOtherScreensAndMapsEntriesToScreens) {
  Screens(4, 2);
  At(10, 10);
  fe.Key(kKeyEnter);
  fe.Key(kKeyDown);
  fe.Key(kKeyEnter);
  AddLink(ed);
  ASSERT_EQ(ed.links.size(), 1u);
  EXPECT_EQ(ed.links[0].target, 3);
  // The grid as the picker first drew it.
  const CellBuffer* shown = nullptr;
  for (const CellBuffer& f : fe.frames)
    if (FrameText(f, 4, 6, 10) == "Please use") shown = &f;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(FrameText(*shown, 7, 4, 24), Padded("1 Start here"));
  EXPECT_EQ(FrameText(*shown, 8, 4, 24), Padded("3 Index of topics"));
  EXPECT_EQ(FrameText(*shown, 9, 4, 24), Padded("4 Keys"));
  EXPECT_EQ(FrameText(*shown, 10, 4, 24), std::string(24, ' '));
  EXPECT_EQ(FrameText(*shown, 6, 2, 3), "\xC7\xC4\xC4");
  EXPECT_EQ(FrameChar(*shown, 22, 78), 0xB6);
  EXPECT_EQ(FrameText(*shown, 23, 11, 16), "Double click or ");

  struct Case {
    int current, entry, screen;
  } cases[] = {{2, 1, 1}, {2, 2, 3}, {2, 3, 4}, {1, 1, 2}, {4, 3, 3}};
  for (const Case& c : cases) EXPECT_EQ(TargetScreen(c.entry, c.current), c.screen);
}

TEST_F(LinkFixture, CaptionPreselectsTheFirstMatchingEntry) {
  Screens(4, 1);
  std::vector<std::string> entries = TargetListEntries(ed, 1);  // screens 2, 3, 4
  struct Case {
    const char* caption;
    int entry;
  } cases[] = {
      {"\"index\"", 2},  {"\"INDEX\"", 2}, {"\"  InDeX \"", 2}, {"\"Ind?x\"", 2},
      {"\"Col\"", 1},    {"\"keys\"", 3},  // the last entry is preselected too
      {"\"in\"", 0},     {"\"  k  \"", 0},  {"\"\"", 0},        {"\"zebra\"", 0},
      {"\"4 Keys   \"", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(PreselectedEntry(entries, c.caption), c.entry) << c.caption;
  EXPECT_EQ(entries[0], Padded("2 Colours"));
  EXPECT_EQ(entries[0].size(), 24u);
}

TEST_F(LinkFixture, PreselectionFarDownShowsTheMatchInTheThirdColumn) {
  Screens(61, 1);
  SetTitle(ed.screens[51], "The glossary");  // entry 50
  fe.Key(kKeyEnter);
  EXPECT_EQ(PickLinkTarget(ed, 1, "\"Glossary\"", CommandHelp(kCmdAddLink)), 50);
  const CellBuffer& f = fe.frames.back();
  EXPECT_EQ(FrameText(f, 7, 4, 8), "17 Topic");   // top entry 16 is screen 17
  EXPECT_EQ(FrameText(f, 11, 54, 15), "51 The glossary");
  EXPECT_EQ(FrameAttr(f, 11, 54), 15);
}

TEST_F(LinkFixture, PickerButtonsAndScrollingByMouse) {
  Screens(61, 1);
  // A click on <ESC> cancels.
  fe.Click(23, 53);
  EXPECT_EQ(PickLinkTarget(ed, 1, "\"x\"", CommandHelp(kCmdAddLink)), -1);
  // The right frame scrolls one grid column on and selects its first entry;
  // a click on <ENTER> accepts.
  fe.Click(15, 78);
  fe.Click(23, 30);
  EXPECT_EQ(PickLinkTarget(ed, 1, "\"x\"", CommandHelp(kCmdAddLink)), 46);
  // Back again with the left frame.
  fe.Click(15, 78);
  fe.Click(15, 3);
  fe.Key(kKeyEnter);
  EXPECT_EQ(PickLinkTarget(ed, 1, "\"x\"", CommandHelp(kCmdAddLink)), 1);
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(LinkFixture, HelpWhileStretchingAndPickingShowsTheLinkScreens) {
  ed.ownHelpFile = OwnHelpFile(30);
  auto shown = [&](const std::string& text) {
    int n = 0;
    for (const CellBuffer& f : fe.frames) n += FrameText(f, 13, 31, 7) == text;
    return n;
  };
  At(5, 5);
  fe.Key(kKeyRight);
  fe.Key(kKeyF1);
  fe.Key(kKeyEsc);    // leaves the help viewer
  fe.Key(kKeyRight);  // still stretching
  fe.Key(kKeyEnter);
  fe.Key(kKeyF1);  // in the picker
  fe.Key(kKeyEsc);
  fe.Key(kKeyEnter);
  AddLink(ed);
  EXPECT_EQ(shown("Help 26"), 2);
  ASSERT_EQ(ed.links.size(), 1u);
  EXPECT_EQ(ed.links[0].endCol, 8);  // both Rights were taken

  fe.frames.clear();
  At(5, 6);
  fe.Key(kKeyF1);
  fe.Key(kKeyEsc);
  fe.Key(kKeyEsc);
  ChangeLinkedScreen(ed);
  EXPECT_EQ(shown("Help 27"), 1);
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(LinkFixture, ChangeLinkedScreenPicksANewTarget) {
  Screens(4, 1);
  PrintAt(con, "\x11Index\x10", 3, 10, 7);
  ed.links.push_back(LinkEntry{3, 11, 15, 2});
  At(3, 13);
  fe.Key(kKeyEnter);  // the link text preselects "Index of topics"
  ChangeLinkedScreen(ed);
  EXPECT_EQ(ed.links[0].target, 3);
  EXPECT_TRUE(ed.changed);
  EXPECT_TRUE(AnyFrameShows(fe.frames, 5, "\"Index\""));

  ed.changed = false;
  fe.Key(kKeyEsc);
  ChangeLinkedScreen(ed);
  EXPECT_EQ(ed.links[0].target, 3);
  EXPECT_FALSE(ed.changed);

  At(3, 20);  // not on a link: nothing happens
  ChangeLinkedScreen(ed);
}

TEST_F(LinkFixture, CaptionStaysInsideThePickerWhateverTheLinkLength) {
  // Checks that the frame that first shows the picker shows the caption, cut
  // to the 75 columns inside the frame, within them.
  auto expectCaptionInside = [&](const std::string& caption) {
    const std::string cut = caption.substr(0, 75);
    for (const CellBuffer& f : fe.frames) {
      if (FrameText(f, 4, 6, 10) != "Please use") continue;
      size_t at = FrameText(f, 5, 1, 80).find(cut);
      ASSERT_NE(at, std::string::npos) << caption;
      EXPECT_GE(at + 1, 3u) << caption;
      EXPECT_LE(at + cut.size(), 77u) << caption;
      return;
    }
    ADD_FAILURE() << "no picker shown";
  };
  struct Case {
    int width, rights;
  } cases[] = {{40, 35}, {40, 37}, {80, 66}};
  for (const Case& c : cases) {
    ed.width = c.width;
    for (int s = 1; s <= 4; ++s) ed.screens[static_cast<size_t>(s)].size = SizeWord(25, c.width);
    FillWithPattern(con);
    fe.frames.clear();
    CellBuffer before = con.cells;
    At(7, 1);
    Rights(c.rights);
    fe.Key(kKeyEnter);
    fe.Key(kKeyEsc);  // in the picker
    AddLink(ed);
    std::string text(static_cast<size_t>(c.rights + 1), ' ');
    ReadScreenText(con, 7, 2, text);
    expectCaptionInside("\"" + text + "\"");
    EXPECT_EQ(con.cells, before) << c.rights;  // nothing written beside the window
  }

  // A link read from a file may be longer than the editor makes them.
  ed.width = 80;
  for (int s = 1; s <= 4; ++s) ed.screens[static_cast<size_t>(s)].size = SizeWord(25, 80);
  FillWithPattern(con);
  ed.links = {LinkEntry{3, 2, 79, 2}};
  CellBuffer before = con.cells;
  fe.frames.clear();
  At(3, 40);
  fe.Key(kKeyEsc);
  ChangeLinkedScreen(ed);
  std::string text(78, ' ');
  ReadScreenText(con, 3, 2, text);
  expectCaptionInside("\"" + text + "\"");
  EXPECT_EQ(con.cells, before);
}

TEST_F(LinkFixture, ChangeLinkedScreenWithNoOtherScreenChangesNothing) {
  // A link pasted from another help file into a one-screen file.
  Screens(1, 1);
  ed.links.push_back(LinkEntry{3, 11, 15, 7});
  At(3, 12);
  fe.Key(kKeyEnter);  // the picker lists nothing to accept
  ChangeLinkedScreen(ed);
  EXPECT_EQ(ed.links[0].target, 7);
  EXPECT_FALSE(ed.changed);
  EXPECT_TRUE(fe.ScriptDone());
}

}  // namespace
