#include "editor/walk_around.h"

#include <gtest/gtest.h>

#include "tests/help_fixtures.h"
#include "tests/screen_editing_fixture.h"

namespace {

struct Walk : EditingFixture {};

TEST_F(Walk, EnterKeepsTheTrailAsOneUndoStep) {
  for (const EditLayout& layout : kEditLayouts) {
    SCOPED_TRACE(layout.name);
    Use(layout);
    FillWithPattern(con);
    AddLinkAt(12, 24, 29);
    PutCell(con, 10, 20, '*', 0x4E);
    CellBuffer before = con.cells;
    std::vector<LinkEntry> links = ed.links;
    At(10, 20);
    fe.Key(kKeyRight);
    fe.Key(kKeyDown);
    fe.Key('x');  // any other key paints where the walk stands
    fe.Click(12, 25);
    fe.Key(kKeyEnter);
    DispatchKey(ed, kKeyAltW);
    EXPECT_TRUE(fe.ScriptDone());

    for (auto [r, c] : {std::pair{10, 21}, {11, 21}, {12, 25}}) {
      EXPECT_EQ(CellAt(con, r, c, false), '*') << r << "," << c;
      EXPECT_EQ(CellAt(con, r, c, true), 0x4E);
    }
    EXPECT_EQ(CellAt(con, 11, 20, true), CellAttr(before[10 * 80 + 19]));
    EXPECT_TRUE(ed.changed);
    EXPECT_EQ(ed.links.size(), 1u);  // links are not adjusted
    EXPECT_EQ(ed.cursorRow, 12);     // the cursor stays at the trail's end
    EXPECT_EQ(ed.cursorCol, 25);
    ExpectUndoRestores(before, links);
    EXPECT_FALSE(CanUndo());  // one step for the whole trail
  }
}

TEST_F(Walk, EscPutsTheScreenBack) {
  Use(kEditLayouts[0]);
  FillWithPattern(con);
  CellBuffer before = con.cells;
  At(25, 80);
  fe.Key(kKeyRight);  // nowhere to go: the walk paints its own cell
  fe.Key(kKeyLeft);
  fe.Key(kKeyUp);
  fe.Key(kKeyEsc);
  DispatchKey(ed, kKeyAltW);
  EXPECT_EQ(con.cells, before);
  EXPECT_EQ(ed.cursorRow, 25);
  EXPECT_EQ(ed.cursorCol, 80);
  EXPECT_FALSE(CanUndo());

  // Other buttons end it as Esc does.
  fe.Key(kKeyLeft);
  fe.Mouse(3, 3, kButtonMiddle);
  fe.Mouse(3, 3, 0);
  DispatchKey(ed, kKeyAltW);
  EXPECT_EQ(con.cells, before);
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(Walk, WrapsAtTheEndsOfRowsAndShowsItsHelp) {
  Use(kEditLayouts[2]);  // 40 columns
  ed.ownHelpFile = OwnHelpFile(40);
  PutCell(con, 5, 1, '#', 7);
  At(5, 1);
  fe.Key(kKeyLeft);  // to the end of row 4
  fe.Key(kKeyF1);
  fe.Key(kKeyEsc);  // leaves the help
  fe.Mouse(9, 9, kButtonRight);
  fe.Mouse(9, 9, 0);
  fe.Key(kKeyEsc);
  fe.Key(kKeyRight);  // back to the start of row 5
  fe.Key(kKeyEnter);
  DispatchKey(ed, kKeyAltW);
  EXPECT_TRUE(fe.ScriptDone());
  EXPECT_EQ(CellAt(con, 4, 40, false), '#');
  EXPECT_EQ(CellAt(con, 4, 41, false), 177);
  int shown = 0;
  for (const CellBuffer& f : fe.frames) shown += FrameText(f, 13, 31, 7) == "Help 37";
  EXPECT_EQ(shown, 2);
}

}  // namespace
