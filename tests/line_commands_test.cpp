#include "editor/line_commands.h"

#include <gtest/gtest.h>

#include "tests/screen_editing_fixture.h"

namespace {

struct LineCommands : EditingFixture {};

std::string RowLabel(int row) {
  std::string label = "row " + std::to_string(row);
  label.resize(6, ' ');
  return label;
}

// Insert and Delete Space on row 10 against one link; the spans are display
// columns of its markers, 0 for a link that must be gone.
TEST_F(LineCommands, InsertAndDeleteSpaceKeepLinksWithTheirText) {
  struct Case {
    int key, col;
    int open, close;        // before
    int newOpen, newClose;  // after; 0 when removed
  } cases[] = {
      {kKeyIns, 25, 25, 30, 26, 31},  // on the opening marker: the link moves
      {kKeyIns, 27, 25, 30, 25, 31},  // inside the text: it grows
      {kKeyIns, 30, 25, 30, 25, 31},  // on the closing marker: the blank joins the text
      {kKeyIns, 31, 25, 30, 25, 30},  // right of it: nothing
      {kKeyIns, 22, 25, 30, 26, 31},
      {kKeyDel, 25, 25, 30, 0, 0},    // the opening marker goes: so does the link
      {kKeyDel, 30, 25, 30, 25, 29},  // the closing marker goes: the text is one shorter
      {kKeyDel, 27, 25, 30, 25, 29},  // four characters become three
      {kKeyDel, 27, 25, 29, 0, 0},    // three become two: removed
      {kKeyDel, 31, 25, 30, 25, 30},
      {kKeyDel, 22, 25, 30, 24, 29},  // left of it: the link moves left
      {kKeyDel, 22, 25, 28, 24, 27},  // a short link that only moves stays
  };
  for (const EditLayout& layout : kEditLayouts)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(layout.name) + " key " + std::to_string(c.key) + " col " +
                   std::to_string(c.col) + " link " + std::to_string(c.open));
      Use(layout);
      PrintAt(con, "0123456789", 10, 2, 30);
      AddLinkAt(10, c.open, c.close);
      AddLinkAt(12, c.open, c.close);  // another row: never touched
      CellBuffer before = con.cells;
      std::vector<LinkEntry> linksBefore = ed.links;
      At(10, c.col);
      DispatchKey(ed, c.key);

      EXPECT_TRUE(ed.changed);
      ASSERT_EQ(ed.links.size(), c.newOpen == 0 ? 1u : 2u);
      EXPECT_EQ(ed.links.back().row, linksBefore[1].row);
      if (c.newOpen != 0) {
        EXPECT_EQ(SpanOf(0).left, c.newOpen);
        EXPECT_EQ(SpanOf(0).right, c.newClose);
      }
      // With its closing marker deleted the link ends on its last character.
      if (c.key == kKeyDel && c.col == c.close) {
        EXPECT_EQ(CellAt(con, 10, c.newClose, false), 'd');
      } else {
        ExpectMarkersInPlace();
      }
      // The rest of the row moved; the cells left of the cursor did not.
      EXPECT_EQ(DisplayText(con, 10, 2, 10), "0123456789");
      if (c.key == kKeyIns) {
        EXPECT_EQ(CellAt(con, 10, c.col, false), ' ');
        EXPECT_EQ(CellAt(con, 10, c.col, true), CellAttr(before[9 * 80 + c.col - 1]));
      }
      ExpectUndoRestores(before, linksBefore);
    }
}

TEST_F(LineCommands, SpaceAtTheLastColumnAndLinksPushedPastIt) {
  for (const EditLayout& layout : kEditLayouts) {
    SCOPED_TRACE(layout.name);
    Use(layout);
    const int last = ed.width;
    PutCell(con, 10, last, 'z', 30);
    AddLinkAt(11, last - 5, last);
    CellBuffer shaded;
    SaveRect(con, 1, last + 1, 25, 80, shaded);

    At(11, last - 3);
    DispatchKey(ed, kKeyIns);  // the closing marker would leave the editing area
    EXPECT_TRUE(ed.links.empty());
    At(10, last);
    DispatchKey(ed, kKeyIns);
    EXPECT_EQ(CellAt(con, 10, last, false), ' ');
    EXPECT_EQ(CellAt(con, 10, last, true), 30);
    PutCell(con, 10, last, 'z', 30);
    DispatchKey(ed, kKeyDel);
    EXPECT_EQ(CellAt(con, 10, last, false), ' ');
    EXPECT_EQ(CellAt(con, 10, last, true), 30);
    // Nothing beyond the editing width moved.
    CellBuffer after;
    SaveRect(con, 1, last + 1, 25, 80, after);
    EXPECT_EQ(after, shaded);
  }
}

TEST_F(LineCommands, InsertAndDeleteScreenLineMoveLinksWithTheirRows) {
  struct Case {
    int key, row;
    int linkRows[3];     // links on these display rows before
    int movedRows[3];    // and after; 0 when removed
  } cases[] = {
      {kKeyAltI, 10, {9, 10, 11}, {9, 11, 12}},
      {kKeyAltI, 25, {24, 25, 9}, {24, 0, 9}},   // on the last row: its links go
      {kKeyAltI, 12, {25, 12, 11}, {0, 13, 11}},  // pushed off the bottom
      {kKeyAltD, 10, {9, 10, 11}, {9, 0, 10}},
      {kKeyAltD, 25, {24, 25, 9}, {24, 0, 9}},
      {kKeyAltD, 1, {1, 2, 25}, {0, 1, 24}},
  };
  for (const EditLayout& layout : kEditLayouts)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(layout.name) + " key " + std::to_string(c.key) + " row " +
                   std::to_string(c.row));
      Use(layout);
      for (int r = 1; r <= 25; ++r) PrintAt(con, RowLabel(r), r, 1, r);
      for (int r : c.linkRows) AddLinkAt(r, 24, 30);
      CellBuffer before = con.cells;
      std::vector<LinkEntry> linksBefore = ed.links;
      At(c.row, 5);
      DispatchKey(ed, c.key);

      EXPECT_TRUE(ed.changed);
      size_t k = 0;
      for (int moved : c.movedRows) {
        if (moved == 0) continue;
        ASSERT_LT(k, ed.links.size());
        EXPECT_EQ(SpanOf(k).row, moved);
        ++k;
      }
      EXPECT_EQ(ed.links.size(), k);
      ExpectMarkersInPlace();
      const int r = c.row;
      if (c.key == kKeyAltI) {
        EXPECT_EQ(DisplayText(con, r, 1, ed.width), std::string(static_cast<size_t>(ed.width), ' '));
        for (int col = 1; col <= ed.width; ++col) ASSERT_EQ(CellAt(con, r, col, true), 7);
        if (r < 25) {
          EXPECT_EQ(DisplayText(con, r + 1, 1, 6), RowLabel(r));
        }
        if (r < 24) {
          EXPECT_EQ(DisplayText(con, 25, 1, 6), RowLabel(24));
        }
      } else {
        EXPECT_EQ(DisplayText(con, 25, 1, ed.width), std::string(static_cast<size_t>(ed.width), ' '));
        EXPECT_EQ(CellAt(con, 25, 3, true), 25);  // the last row keeps its attributes
        if (r < 25) {
          EXPECT_EQ(DisplayText(con, r, 1, 6), RowLabel(r + 1));
        }
      }
      if (ed.width == 40) {
        EXPECT_EQ(CellAt(con, r, 41, false), 177);
      }
      ExpectUndoRestores(before, linksBefore);
    }
}

// Center Line on display row 10 with frame characters; text given by its
// first column, the cursor's column and the column the text must start at
// (0: nothing happens and no undo step is recorded).
TEST_F(LineCommands, CenterLineCentresBetweenFrameCharacters) {
  struct Case {
    const char* what;
    int frames[2];  // 0: none
    int textCol;
    const char* text;
    int cursor;
    int expect80, expect40;  // where the text starts at width 80 and 40
  } cases[] = {
      {"frames at 10 and 30", {10, 30}, 12, "Help", 13, 18, 18},
      {"cursor on a frame", {10, 30}, 12, "Help", 10, 0, 0},
      {"text fills the segment", {10, 30}, 11, "abcdefghijklmnopqrs", 20, 0, 0},
      {"blank segment", {10, 30}, 32, "xy", 20, 0, 0},
      {"no frames", {0, 0}, 3, "Hi", 3, 39, 19},
      {"frames at the row's ends", {1, -1}, 5, "ab", 5, 39, 19},
      {"cursor right of the text", {10, 30}, 12, "Help", 29, 18, 18},
  };
  for (const EditLayout& layout : kEditLayouts)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(layout.name) + ": " + c.what);
      Use(layout);
      ed.attr = 0x1E;
      for (int f : c.frames)
        if (f != 0) PutCell(con, 10, f < 0 ? ed.width : f, 179, 7);
      PrintAt(con, c.text, 10, c.textCol, 0x4F);
      CellBuffer before = con.cells;
      At(10, c.cursor);
      DispatchKey(ed, kKeyF5);

      int expect = ed.width == 40 ? c.expect40 : c.expect80;
      if (expect == 0) {
        EXPECT_EQ(con.cells, before);
        EXPECT_FALSE(ed.changed);
        EXPECT_FALSE(CanUndo());
        continue;
      }
      const int length = static_cast<int>(std::string(c.text).size());
      EXPECT_EQ(DisplayText(con, 10, expect, length), c.text);
      EXPECT_EQ(CellAt(con, 10, expect, true), 0x4F);  // the text keeps its colours
      for (int f : c.frames)
        if (f != 0) {
          EXPECT_EQ(CellAt(con, 10, f < 0 ? ed.width : f, false), 179);
        }
      EXPECT_EQ(CellAt(con, 10, expect - 1, true), 0x1E);  // blanks: current colour
      EXPECT_TRUE(ed.changed);
      ExpectUndoRestores(before, {});
    }
}

TEST_F(LineCommands, CenterLineMovesTheLinksInsideTheSegment) {
  for (const EditLayout& layout : kEditLayouts) {
    SCOPED_TRACE(layout.name);
    // Alone between frames at 22 and 38, the span 24..29 moves three right.
    Use(layout);
    PutCell(con, 10, 22, 186, 7);
    PutCell(con, 10, 38, 186, 7);
    AddLinkAt(10, 24, 29);
    AddLinkAt(11, 24, 29);  // another row stays
    At(10, 27);
    DispatchKey(ed, kKeyF5);
    ASSERT_EQ(ed.links.size(), 2u);
    EXPECT_EQ(SpanOf(0).left, 27);
    EXPECT_EQ(SpanOf(0).right, 32);
    EXPECT_EQ(SpanOf(1).left, 24);
    ExpectMarkersInPlace();

    // A link reaching over the frame would be torn apart: it goes, the one
    // inside moves with the text (which now ends at 37, so it moves left).
    Use(layout);
    PutCell(con, 10, 22, 186, 7);
    AddLinkAt(10, 24, 29);
    AddLinkAt(10, 36, 40);
    PutCell(con, 10, 38, 186, 7);
    At(10, 27);
    DispatchKey(ed, kKeyF5);
    ASSERT_EQ(ed.links.size(), 1u);
    EXPECT_EQ(SpanOf(0).left, 23);
    EXPECT_EQ(SpanOf(0).right, 28);
    ExpectMarkersInPlace();
  }
}

}  // namespace
