/*
 * Drives the paint and fill commands through scripted marking keys and compares cells, attributes
 * and links with copies taken beforehand. The keys are queued first, because DispatchKey consumes
 * them while the block is being marked. One test finishes the block and then undoes it, the other
 * leaves with Esc.
 */
#include "editor/paint_commands.h"

#include <gtest/gtest.h>

#include "tests/screen_editing_fixture.h"

namespace {

struct PaintCommands : EditingFixture {};

// Paint and Fill a block of rows 9 to 11, columns 26 to 27 from a cursor
// cell holding 'Q' in attribute 0x2A; a link spans row 10, columns 24 to 29.
TEST_F(PaintCommands, PaintKeepsTheLinksFillRemovesThoseItMeets) {
  for (const EditLayout& layout : kEditLayouts)
    for (int key : {kKeyAltP, kKeyAltF}) {
      SCOPED_TRACE(std::string(layout.name) + (key == kKeyAltP ? " paint" : " fill"));
      Use(layout);
      ed.attr = 0x5B;
      AddLinkAt(10, 24, 29, 0x07);
      AddLinkAt(12, 24, 29, 0x07);  // below the block
      // Character and attribute both differ from ed.attr, so the checks can tell that fill copies
      // this cell while paint applies 0x5B.
      PutCell(con, 9, 26, 'Q', 0x2A);
      CellBuffer before = con.cells;
      std::vector<LinkEntry> linksBefore = ed.links;
      At(9, 26);
      fe.Key(kKeyDown);
      fe.Key(kKeyDown);
      fe.Key(kKeyRight);
      fe.Key(kKeyEnter);
      DispatchKey(ed, key);
      EXPECT_TRUE(fe.ScriptDone());

      EXPECT_TRUE(ed.changed);
      for (int r = 9; r <= 11; ++r)
        for (int c = 26; c <= 27; ++c) {
          // Rows and columns count from 1 and the buffer from 0: row 9, column 26 is index 8 * 80
          // + 25 = 665.
          uint16_t old = before[static_cast<size_t>(r - 1) * 80 + c - 1];
          if (key == kKeyAltP) {
            EXPECT_EQ(CellAt(con, r, c, false), CellChar(old));
            EXPECT_EQ(CellAt(con, r, c, true), 0x5B);
          } else {
            EXPECT_EQ(CellAt(con, r, c, false), 'Q');
            EXPECT_EQ(CellAt(con, r, c, true), 0x2A);
          }
        }
      EXPECT_EQ(CellAt(con, 10, 25, true), 0x07);  // outside the block
      ASSERT_EQ(ed.links.size(), key == kKeyAltP ? 2u : 1u);
      // The last link is the one on row 12 in both cases, at index 1 after paint and index 0 after
      // fill.
      EXPECT_EQ(SpanOf(ed.links.size() - 1).row, 12);
      ExpectUndoRestores(before, linksBefore);
    }
}

TEST_F(PaintCommands, EscWhileMarkingChangesNothing) {
  for (int key : {kKeyAltP, kKeyAltF}) {
    Use(kEditLayouts[0]);
    AddLinkAt(10, 24, 29);
    CellBuffer before = con.cells;
    At(10, 24);
    fe.Key(kKeyRight);
    fe.Key(kKeyEsc);
    DispatchKey(ed, key);
    EXPECT_EQ(con.cells, before);
    EXPECT_EQ(ed.links.size(), 1u);
    EXPECT_FALSE(ed.changed);
    EXPECT_FALSE(CanUndo());
  }
}

}  // namespace
