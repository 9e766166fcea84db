// The screen editing commands' tests share their layouts (a full screen, a
// partial screen and the 40-column width) and a way to lay a link over text
// by its display cells.
#pragma once

#include <string>

#include "editor/command_table.h"
#include "editor/undo.h"
#include "tests/editor_fixture.h"

struct EditLayout {
  const char* name;
  int width;          // editing width C
  int height, cols;   // the current screen's image
};

// A 10 x 40 partial screen sits at rows 8 to 17, columns 21 to 60.
inline const EditLayout kEditLayouts[] = {
    {"full", 80, 25, 80},
    {"partial", 80, 10, 40},
    {"width40", 40, 25, 40},
};

struct EditingFixture : EditorFixture {
  void Use(const EditLayout& layout) {
    ed.width = layout.width;
    ed.screenCount = 2;
    ed.current = 1;
    ed.screens[1].size = SizeWord(layout.height, layout.cols);
    ed.screens[2].size = SizeWord(25, layout.width);
    ed.links.clear();
    ed.changed = false;
    ClearEditArea(ed);
  }

  void At(int row, int col) {
    ed.cursorRow = row;
    ed.cursorCol = col;
  }

  // A link whose markers are at display columns open and close of a row,
  // with text between them.
  void AddLinkAt(int row, int open, int close, uint8_t attr = 7) {
    Rect image = ImageRect(ed, ed.current);
    PutCell(con, row, open, 17, attr);
    for (int c = open + 1; c < close; ++c)
      PutCell(con, row, c, static_cast<uint8_t>('a' + (c - open - 1) % 26), attr);
    PutCell(con, row, close, 16, attr);
    ed.links.push_back({static_cast<int16_t>(row - image.top + 1),
                        static_cast<int16_t>(open + 1 - image.left + 1),
                        static_cast<int16_t>(close - 1 - image.left + 1), 2});
  }

  Span SpanOf(size_t i) const { return LinkSpan(ed, ed.links.at(i), ed.current); }

  // Every link's markers are where its entry says they are.
  void ExpectMarkersInPlace() const {
    for (size_t i = 0; i < ed.links.size(); ++i) {
      Span s = SpanOf(i);
      EXPECT_EQ(CellAt(con, s.row, s.left, false), 17) << "link " << i;
      EXPECT_EQ(CellAt(con, s.row, s.right, false), 16) << "link " << i;
    }
  }

  bool CanUndo() {
    int request = kUndoCanUndo;
    UndoStep(ed, request, ed.current);
    return request == 1;
  }

  // F9 brings back the display and links as they were.
  void ExpectUndoRestores(const CellBuffer& cells, const std::vector<LinkEntry>& links) {
    ASSERT_TRUE(CanUndo());
    UndoKey(ed);
    EXPECT_EQ(con.cells, cells);
    ASSERT_EQ(ed.links.size(), links.size());
    for (size_t i = 0; i < links.size(); ++i) {
      EXPECT_EQ(ed.links[i].row, links[i].row);
      EXPECT_EQ(ed.links[i].startCol, links[i].startCol);
      EXPECT_EQ(ed.links[i].endCol, links[i].endCol);
    }
  }
};
