// Links made in the editor, stored into the help file and read back by the
// editor, the help viewer and hlptool: all of them must find them in the
// same cells.
#include <gtest/gtest.h>

#include "editor/hyperlinks.h"
#include "editor/screen_size_commands.h"
#include "tests/storage_fixture.h"
#include "tools/help_compile.h"
#include "tools/help_source.h"

namespace {

struct LinkStorage : EditorInTempDir {
  void SetUp() override {
    EditorInTempDir::SetUp();
    OpenFixture("links.hlp", {Full("Contents", "Contents"), Full("Colour table", "Colours"),
                              Full("Index of keys", "Index")});
  }

  void At(int row, int col) {
    ed.cursorRow = row;
    ed.cursorCol = col;
  }

  // Alt+H at (row, col) stretched over length characters, then the entry.
  void MakeLink(int row, int col, int length, int entry) {
    At(row, col);
    for (int i = 1; i < length; ++i) fe.Key(kKeyRight);
    fe.Key(kKeyEnter);
    for (int i = 1; i < entry; ++i) fe.Key(kKeyDown);
    fe.Key(kKeyEnter);
    AddLink(ed);
  }

  void GoTo(int s) {
    ASSERT_TRUE(StoreScreen(ed, ed.current));
    ed.current = s;
    ASSERT_TRUE(LoadScreen(ed, s));
  }
};

TEST_F(LinkStorage, PartialScreenLinksKeepTheirCellsThroughFileEditorViewerAndDump) {
  // Screen 2 becomes a 10 x 40 partial screen with one link inside it to
  // screen 3 and one that ends on the image's last column.
  GoTo(2);
  PrintAt(con, "See the Index here", 6, 12, 7);
  At(5, 11);
  for (int i = 0; i < 7; ++i) fe.Key(kKeyDown);
  for (int i = 0; i < 9; ++i) fe.Key(kKeyCtrlRight);
  fe.Key(kKeyRight);
  fe.Key(kKeyEnter);
  MarkSize(ed);  // rows 8..17, columns 21..60
  ASSERT_EQ(ed.screens[2].size, SizeWord(10, 40));
  // "Index" now stands at row 9, columns 30..34.
  ASSERT_EQ(DisplayText(con, 9, 30, 5), "Index");
  MakeLink(9, 29, 5, 2);  // entries: 1 (Contents), 3 (Index)
  MakeLink(12, 58, 2, 1);  // closing marker on column 60, outside the image
  ASSERT_EQ(ed.links.size(), 2u);
  EXPECT_EQ(ed.links[0].row, 2);
  EXPECT_EQ(ed.links[0].startCol, 10);
  EXPECT_EQ(ed.links[0].endCol, 14);
  EXPECT_EQ(ed.links[0].target, 3);

  GoTo(1);
  MakeLink(3, 5, 4, 1);  // to screen 2
  GoTo(2);
  // The link inside the image came back; the one past it was dropped.
  ASSERT_EQ(ed.links.size(), 1u);
  EXPECT_EQ(ed.links[0].row, 2);
  EXPECT_EQ(ed.links[0].startCol, 10);
  EXPECT_EQ(ed.links[0].endCol, 14);
  EXPECT_EQ(ed.links[0].target, 3);
  EXPECT_EQ(CellAt(con, 9, 29, false), kLinkOpenMarker);
  EXPECT_EQ(CellAt(con, 9, 35, false), kLinkCloseMarker);
  EXPECT_EQ(ed.screens[2].linkBytes, 5);

  // hlptool reads the same link where the markers are.
  HelpDocument doc;
  std::string error;
  ASSERT_TRUE(ReadHelpDocument(ed.files, "links.hlp", doc, error)) << error;
  ASSERT_EQ(doc.screens.size(), 3u);
  EXPECT_EQ(doc.screens[1].height, 10);
  EXPECT_EQ(doc.screens[1].width, 40);
  ASSERT_EQ(doc.screens[1].links.size(), 1u);
  EXPECT_EQ(doc.screens[1].links[0].startCol, 10);
  std::string source = WriteHelpSource(doc);
  EXPECT_NE(source.find("\n See the{Index|3}here\n"), std::string::npos) << source;
  EXPECT_NE(source.find("\n    {    |2}\n"), std::string::npos) << source;

  // Test Link Operation: Tab puts the viewer's cursor on the first cell of
  // the link text, right of the marker the editor wrote; Enter follows it.
  fe.frames.clear();
  fe.cursors.clear();
  fe.Key(kKeyTab);
  fe.Key(kKeyEnter);
  fe.Key(kKeyEsc);
  CellBuffer before = con.cells;
  TestLinkOperation(ed);
  ASSERT_GE(fe.cursors.size(), 3u);
  EXPECT_EQ(fe.cursors[1].row, 9);
  EXPECT_EQ(fe.cursors[1].col, 30);
  EXPECT_EQ(FrameText(fe.frames[1], 9, 30, 5), "Index");
  EXPECT_EQ(FrameText(fe.frames[2], 1, 1, 13), "Index of keys");
  EXPECT_EQ(con.cells, before);
}

TEST_F(LinkStorage, TestLinkOperationStoresUnsavedChangesFirst) {
  MakeLink(2, 2, 3, 2);  // to screen 3
  ASSERT_TRUE(ed.changed);
  fe.Key(kKeyTab);
  fe.Key(kKeyEnter);
  fe.Key(kKeyEsc);
  TestLinkOperation(ed);
  EXPECT_FALSE(ed.changed);
  EXPECT_EQ(FrameText(fe.frames.back(), 1, 1, 13), "Index of keys");
  Bytes file = ReadBytes(dir / "links.hlp");
  ScreenEntry e = DecodeScreenEntry(file.data() + ScreenRecordOffset(1));
  EXPECT_EQ(e.linkBytes, 5);
}

}  // namespace
