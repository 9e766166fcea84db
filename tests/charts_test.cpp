/*
 * Checks the character chart and the colour chart on three levels: the functions that work out
 * moves, the charts called directly, and the Alt-A and Alt-C commands run through DispatchKey.
 * Keys, clicks and ticks are queued first, because a chart runs until it is closed before the call
 * returns. The outcome is then read from the console, the editor and the recorded frames. A pick
 * in the character chart writes one cell that undo takes back, while the colour chart changes only
 * the active attribute.
 */
#include <gtest/gtest.h>

#include "editor/character_chart.h"
#include "editor/colour_chart.h"
#include "editor/context_help.h"
#include "tests/help_fixtures.h"
#include "tests/screen_editing_fixture.h"

namespace {

// The pattern makes any cell a chart fails to put back show up in a comparison. Tests that loop
// over cases call SetUp again to start each from this state.
struct Charts : EditingFixture {
  void SetUp() override {
    EditingFixture::SetUp();
    Use(kEditLayouts[0]);
    FillWithPattern(con);
    At(3, 7);
  }
};

// Rows hold 16 codes. Home, PgUp, End and PgDn move diagonally by -17, -15, +15 and +17, modulo
// 256: 10 with Home is -7, so 249. Up and Down past the edge also shift a column: 5 goes up to
// 244, not 245, and 245 goes down to 6.
TEST(ChartMoves, CharacterChartMovesModulo256) {
  struct Case {
    int code, key, expect;
  } cases[] = {
      {2, kKeyLeft, 1},     {0, kKeyLeft, 255},   {255, kKeyRight, 0},  {20, kKeyUp, 4},
      {0, kKeyUp, 255},     {5, kKeyUp, 244},     {3, kKeyDown, 19},    {255, kKeyDown, 0},
      {245, kKeyDown, 6},   {10, kKeyHome, 249},  {3, kKeyPgUp, 244},   {250, kKeyEnd, 9},
      {250, kKeyPgDn, 11},  {100, kKeyF5, 100},
  };
  for (const Case& c : cases) EXPECT_EQ(CharChartMove(c.code, c.key), c.expect) << c.code << " " << c.key;
}

// A column holds the 16 attributes of one background, so Left and Right move by 16. Past the side
// they also shift a row: 5 (column 0, row 5) goes left to 116 (column 7, row 4), and 120 goes
// right to 9. PgUp and PgDn go to the ends of the column: 32 and 47 for 37.
TEST(ChartMoves, ColourChartMovesWithinTheColumnsAndAcrossThem) {
  struct Case {
    int attr, key, expect;
  } cases[] = {
      {5, kKeyUp, 4},      {0, kKeyUp, 127},     {127, kKeyDown, 0},   {15, kKeyDown, 16},
      {20, kKeyLeft, 4},   {5, kKeyLeft, 116},   {0, kKeyLeft, 127},   {20, kKeyRight, 36},
      {120, kKeyRight, 9}, {127, kKeyRight, 0},  {37, kKeyPgUp, 32},   {37, kKeyPgDn, 47},
      {37, kKeyHome, 0},   {37, kKeyEnd, 127},   {37, 'x', 37},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourChartMove(c.attr, c.key), c.expect) << c.attr << " " << c.key;
}

TEST_F(Charts, CharacterChartShowsAllCodesAndTheSelectedOnesNumbers) {
  fe.Key('A');
  fe.Key(kKeyEsc);
  // Goes in as the code to open on and comes out as the last one browsed, even after Esc. Only the
  // return value tells a pick from a cancel.
  int selected = 2;
  int result = CharacterChart(ed, selected);
  EXPECT_EQ(result, kChartCancelled);
  EXPECT_EQ(selected, 'A');
  // The frame at rows 4 to 21, columns 24 to 58, while 'A' was selected.
  Console shown = fe.Shown();
  EXPECT_EQ(CellAt(shown, 4, 24, false), 201);
  EXPECT_EQ(CellAt(shown, 21, 58, false), 188);
  // These two characters end the border on either side of the caption, which fills columns 26 to
  // 56.
  EXPECT_EQ(CellAt(shown, 21, 25, false), 181);
  EXPECT_EQ(CellAt(shown, 21, 57, false), 198);
  EXPECT_EQ(DisplayText(shown, 21, 26, 31), " ASCII Code: Dec 65    Hex 41  ");
  for (int code : {0, 17, 65, 255}) {
    EXPECT_EQ(CellAt(shown, CharChartRow(code), CharChartCol(code), false), code);
    // The selected code stands out by its attribute, 158 against 112 for the others.
    EXPECT_EQ(CellAt(shown, CharChartRow(code), CharChartCol(code), true), code == 'A' ? 158 : 112);
    EXPECT_EQ(CharChartCodeAt(CharChartRow(code), CharChartCol(code)), code);
  }
  EXPECT_EQ(CharChartRow(255), 20);
  EXPECT_EQ(CharChartCol(255), 56);
  EXPECT_EQ(CharChartCodeAt(9, 29), -1);  // between two codes
}

TEST_F(Charts, PickingWritesAtTheCursorAndReservedCodesAsABlank) {
  struct Case {
    std::vector<int> keys;
    int written;
  } cases[] = {
      {{'A', kKeyEnter}, 'A'},
      {{kKeyLeft, kKeyEnter}, 1},
      {{kKeyLeft, kKeyLeft, kKeyLeft, kKeyEnter}, ' '},  // 255
      {{kKeyLeft, kKeyLeft, kKeyLeft, kKeyLeft, kKeyEnter}, ' '},  // 254
      {{kKeyLeft, kKeyLeft, kKeyEnter}, ' '},  // 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    SetUp();
    // The Left presses in the table count from 2: they pass 1, 0, 255 and 254 in turn. Opening on
    // the previous case's pick would make them land elsewhere.
    ed.lastPickedChar = 2;  // as the first time
    ed.attr = 0x3C;
    CellBuffer before = con.cells;
    for (int k : c.keys) fe.Key(k);
    DispatchKey(ed, kKeyAltA);
    EXPECT_TRUE(fe.ScriptDone());
    EXPECT_EQ(CellAt(con, 3, 7, false), c.written);
    EXPECT_EQ(CellAt(con, 3, 7, true), 0x3C);
    EXPECT_EQ(ed.cursorRow, 3);
    EXPECT_EQ(ed.cursorCol, 7);
    EXPECT_TRUE(ed.changed);
    // Everything else is as it was: the chart's rows came back.
    CellBuffer expect = before;
    // Row 3, column 7, counted from 0 in rows of 80.
    expect[2 * 80 + 6] = MakeCell(static_cast<uint8_t>(c.written), 0x3C);
    EXPECT_EQ(con.cells, expect);
    ExpectUndoRestores(before, {});
  }
}

TEST_F(Charts, TheChartOpensOnTheLastPickAndCancellingChangesNothing) {
  fe.Type("Z\r");
  DispatchKey(ed, kKeyAltA);
  // Copied after the pick, so the 'Z' it wrote is part of what a cancel must keep.
  CellBuffer before = con.cells;
  bool wasChanged = ed.changed;
  // The second round shows that browsing to 91 in the first didn't change where the chart opens.
  for (int round = 0; round < 2; ++round) {
    // Makes front() the opening frame of this round, not of an earlier one.
    fe.frames.clear();
    fe.Key(kKeyRight);  // browsing, then Esc: a cancel is not a pick
    fe.Key(kKeyEsc);
    DispatchKey(ed, kKeyAltA);
    EXPECT_EQ(FrameText(fe.frames.front(), 21, 39, 6), "Dec 90") << round;
    EXPECT_EQ(FrameText(fe.frames.back(), 21, 39, 6), "Dec 91") << round;
    EXPECT_EQ(con.cells, before);
    EXPECT_EQ(ed.changed, wasChanged);
  }
}

TEST_F(Charts, MouseSelectsWithOnePressAndPicksWithASecond) {
  // A press between codes and one clamped into the grid's blank edge do
  // nothing; one on 'B' selects it; the next on 'B' picks it.
  fe.Click(9, 29);
  fe.Click(1, 1);
  // Two presses on the same code, with no key after them: the second has to close the chart.
  fe.Click(CharChartRow('B'), CharChartCol('B'));
  fe.Click(CharChartRow('B'), CharChartCol('B'));
  DispatchKey(ed, kKeyAltA);
  EXPECT_TRUE(fe.ScriptDone());
  EXPECT_EQ(CellAt(con, 3, 7, false), 'B');
  EXPECT_TRUE(ed.changed);
}

TEST_F(Charts, PointerStaysInsideTheChartFrame) {
  // Presses outside land on the nearest cell inside: below code 255, and on
  // the blank corner inside the frame's top left.
  fe.Click(25, 56);
  fe.Click(1, 1);
  fe.Key(kKeyEsc);
  DispatchKey(ed, kKeyAltA);
  EXPECT_EQ(FrameText(fe.frames.back(), 21, 39, 7), "Dec 255");
  // The chart narrows the pointer's limits to its own inside, so they must be widened again when
  // it closes.
  EXPECT_EQ(con.maxRow, 25);  // the whole editing area again
  EXPECT_EQ(con.maxCol, 80);

  fe.Click(25, 1);  // below attribute 15, the foot of the first column
  fe.Key(kKeyEnter);
  fe.Ticks(2);
  DispatchKey(ed, kKeyAltC);
  EXPECT_EQ(ed.attr, 15);
  EXPECT_EQ(con.minRow, 1);
  EXPECT_EQ(con.maxCol, 80);
}

TEST_F(Charts, F1InTheChartsShowsTheirHelpScreens) {
  ed.ownHelpFile = OwnHelpFile(40);
  fe.Key(kKeyF1);
  fe.Key(kKeyEsc);  // leaves the help
  fe.Mouse(10, 30, kButtonRight);
  fe.Mouse(10, 30, 0);
  fe.Key(kKeyEsc);
  fe.Key(kKeyEsc);  // leaves the chart
  DispatchKey(ed, kKeyAltA);
  int shown = 0;
  // Adds one for each frame that shows the help screen: one visit by F1 and one by the right
  // button.
  for (const CellBuffer& f : fe.frames) shown += FrameText(f, 13, 31, 7) == "Help 35";
  EXPECT_EQ(shown, 2);

  fe.frames.clear();
  fe.Key(kKeyF1);
  fe.Key(kKeyEsc);
  fe.Key(kKeyEsc);
  fe.Ticks(2);
  DispatchKey(ed, kKeyAltC);
  shown = 0;
  for (const CellBuffer& f : fe.frames) shown += FrameText(f, 13, 31, 7) == "Help 34";
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(Charts, ColourChartShowsSamplesAndMarksTheSelection) {
  // Bit 7 is dropped on opening: 0x9E becomes 0x1E, which is also what comes back after Esc.
  ed.attr = 0x9E;  // opens without the blink bit
  fe.Key(kKeyEsc);
  int selected = ed.attr;
  EXPECT_EQ(ColourChart(ed, selected), kChartCancelled);
  EXPECT_EQ(selected, 0x1E);
  Console shown = fe.Shown();
  EXPECT_EQ(CellAt(shown, 4, 23, false), 201);
  EXPECT_EQ(CellAt(shown, 21, 56, false), 188);
  // Attribute 0x1E: column 1, row 14 of the chart.
  EXPECT_EQ(ColourChartRow(0x1E), 19);
  EXPECT_EQ(ColourChartCol(0x1E), 28);
  EXPECT_EQ(CellAt(shown, 19, 29, false), 15);
  // The selected sample is drawn with bit 7 set, 0x1E as 0x9E; its neighbour 0x1D below keeps its
  // plain value.
  EXPECT_EQ(CellAt(shown, 19, 28, true), 0x9E);
  EXPECT_EQ(CellAt(shown, 19, 31, false), kColourChartMarker);
  EXPECT_EQ(CellAt(shown, 19, 31, true), 112);
  EXPECT_EQ(CellAt(shown, 18, 31, false), 179);
  EXPECT_EQ(CellAt(shown, 18, 28, true), 0x1D);
  EXPECT_EQ(CellAt(shown, 20, 53, true), 127);
  // The three columns of a sample all give its attribute, while the separator in column 31 gives
  // none.
  for (int col : {28, 29, 30}) EXPECT_EQ(ColourChartAttrAt(19, col), 0x1E);
  EXPECT_EQ(ColourChartAttrAt(19, 31), -1);
}

TEST_F(Charts, ChangeActiveColorTakesTheSelectionOnEnterOnlyAndLeavesTheScreen) {
  struct Case {
    std::vector<int> keys;
    int expect;
  } cases[] = {
      {{kKeyRight, kKeyEnter}, 0x17},
      {{kKeyRight, kKeyEsc}, 0x07},
      {{kKeyEnd, kKeyF1, kKeyEsc, kKeyEsc}, 127},  // F1 takes it too
  };
  // Right adds 16, so 0x07 becomes 0x17. In the last case the attribute stays 127 although Esc
  // closes the chart, because F1 had already taken it.
  for (const Case& c : cases) {
    SetUp();
    ed.attr = 7;
    CellBuffer before = con.cells;
    for (int k : c.keys) fe.Key(k);
    fe.Ticks(2);
    DispatchKey(ed, kKeyAltC);
    EXPECT_TRUE(fe.ScriptDone());
    EXPECT_EQ(ed.attr, c.expect);
    EXPECT_EQ(con.cells, before);
    EXPECT_FALSE(ed.changed);
    // Choosing a colour must not leave an undo step, since no cell of the picture changes.
    EXPECT_FALSE(CanUndo());
  }
}

TEST_F(Charts, ColourChartMouseSelectsThenPicks) {
  const int row = ColourChartRow(0x4E), col = ColourChartCol(0x4E);
  fe.Click(row, col + 3);  // the separator: nothing
  // The two presses hit different cells of one sample; the second still counts as a press on the
  // selected attribute and picks it.
  fe.Click(row, col + 2);
  fe.Click(row, col);
  fe.Ticks(2);
  DispatchKey(ed, kKeyAltC);
  EXPECT_TRUE(fe.ScriptDone());
  EXPECT_EQ(ed.attr, 0x4E);
}

}  // namespace
