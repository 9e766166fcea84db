#include "editor/menu_bar.h"

#include "editor/menu_command.h"
#include "tests/editor_fixture.h"

namespace {

struct MenuBar : EditorFixture {
  MenuTexts texts;
  MenuStates states;
  MenuEngine engine;
  int menu = 0, item = 0, action = kMenuStart;

  void SetUp() override {
    EditorFixture::SetUp();
    ed.screenCount = 3;
    BuildMenus(ed, texts, states);
    // Every item enabled unless a test says otherwise.
    for (auto& m : states)
      for (auto& s : m) s &= ~0xFF;
  }
  // Calls the engine, sleeping when nothing happened, until it returns
  // Enter, Esc or F1, or the script is used up: then the last call's key.
  int Run() {
    int key = 0;
    for (;;) {
      PullDownMenu(con, engine, texts, states, menu, item, key, action);
      if (key == kKeyEnter || key == kKeyEsc || key == kKeyF1 || fe.ScriptDone()) return key;
      if (key == 0) WaitForInput(con);
    }
  }
  void Close() {
    int key = 0;
    action = kMenuClose;
    PullDownMenu(con, engine, texts, states, menu, item, key, action);
  }
};

TEST_F(MenuBar, EveryDropDownIsDrawnWhereItsGeometrySaysAndPutBack) {
  const struct {
    int menu;
    int titleFirst, titleLast;  // the title's columns
    int barFirst, barLast;      // its highlight span
    int boxBottom;
    int boxLeft, boxRight;
    int shadowRight;  // last column of the right shadow; 0 for none
  } cases[] = {
      {0, 4, 9, 3, 10, 10, 2, 21, 23},   {1, 12, 19, 11, 20, 11, 10, 32, 34},
      {2, 22, 28, 21, 29, 13, 20, 39, 41}, {3, 31, 41, 30, 42, 7, 29, 52, 54},
      {4, 44, 58, 43, 59, 11, 42, 71, 73}, {5, 61, 66, 60, 67, 7, 59, 79, 0},
  };
  FillWithPattern(con);
  const CellBuffer before = con.cells;
  auto was = [&](int r, int c) { return before[static_cast<size_t>((r - 1) * 80 + c - 1)]; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu);
    menu = c.menu;
    item = 0;
    action = kMenuStart;
    int key = 0;
    PullDownMenu(con, engine, texts, states, menu, item, key, action);
    EXPECT_EQ(action, kMenuPoll);
    EXPECT_EQ(item, 1);
    EXPECT_EQ(DisplayText(con, 1, c.titleFirst, c.titleLast - c.titleFirst + 1), texts[static_cast<size_t>(c.menu)][0]);
    for (int col = 1; col <= 80; ++col) {
      int want = col >= c.barFirst && col <= c.barLast ? 7 : 112;
      ASSERT_EQ(CellAt(con, 1, col, true), want) << "bar column " << col;
    }
    const int n = c.boxBottom - 3;
    const int L = c.boxLeft + 1, R = c.boxRight - 1;
    EXPECT_EQ(CellAt(con, 2, c.boxLeft, false), 218);
    EXPECT_EQ(CellAt(con, 2, c.boxRight, false), 191);
    EXPECT_EQ(CellAt(con, c.boxBottom, c.boxLeft, false), 192);
    EXPECT_EQ(CellAt(con, c.boxBottom, c.boxRight, false), 217);
    for (int i = 1; i <= n; ++i) {
      const std::string& text = texts[static_cast<size_t>(c.menu)][static_cast<size_t>(i)];
      EXPECT_EQ(DisplayText(con, i + 2, L + 1, static_cast<int>(text.size())), text);
      EXPECT_EQ(CellAt(con, i + 2, c.boxLeft, false), 179);
      // Item 1 is highlighted from L to R, its hot letter bright.
      const int hot = L + 1 + (states[static_cast<size_t>(c.menu)][static_cast<size_t>(i)] >> 8);
      EXPECT_EQ(CellAt(con, i + 2, hot, true), i == 1 ? 15 : 127);
      EXPECT_EQ(CellAt(con, i + 2, L, true), i == 1 ? 7 : 112);
      EXPECT_EQ(CellAt(con, i + 2, R, true), i == 1 ? 7 : 112);
    }
    // The bottom shadow keeps the characters under it.
    for (int col = L + 1; col <= R + 1; ++col) {
      EXPECT_EQ(CellAt(con, n + 4, col, true), 8);
      EXPECT_EQ(CellAt(con, n + 4, col, false), CellChar(was(n + 4, col)));
    }
    if (c.shadowRight) {
      for (int r = 3; r <= n + 4; ++r) EXPECT_EQ(CellAt(con, r, c.shadowRight, true), 8);
      EXPECT_EQ(con.cells[static_cast<size_t>(2 - 1) * 80 + c.shadowRight - 1], was(2, c.shadowRight));
    } else {
      for (int r = 3; r <= n + 4; ++r) EXPECT_EQ(con.cells[static_cast<size_t>(r - 1) * 80 + 79], was(r, 80));
    }
    // Nothing outside the box, its shadow and the bar.
    for (int r = 2; r <= 25; ++r)
      for (int col = 1; col <= 80; ++col) {
        bool inBox = r <= c.boxBottom && col >= c.boxLeft && col <= c.boxRight;
        bool inShadow = (r == n + 4 && col >= L + 1 && col <= R + 1) ||
                        (c.shadowRight && r >= 3 && r <= n + 4 && col > c.boxRight && col <= c.shadowRight);
        if (!inBox && !inShadow) {
          ASSERT_EQ(con.cells[static_cast<size_t>(r - 1) * 80 + col - 1], was(r, col)) << r << "," << col;
        }
      }
    Close();
    EXPECT_EQ(con.cells, before);
  }
}

TEST_F(MenuBar, KeysMoveTheHighlightAndTheMenus) {
  struct Case {
    int menu, item;
    std::vector<int> keys;
    int wantMenu, wantItem;
  } cases[] = {
      {0, 7, {kKeyDown}, 0, 1},        {0, 1, {kKeyUp}, 0, 7},
      {0, 3, {kKeyEnd}, 0, 7},         {0, 3, {kKeyHome}, 0, 1},
      {0, 2, {kKeyLeft}, 5, 1},        {5, 3, {kKeyRight}, 0, 1},
      {2, 5, {kKeyRight, kKeyDown}, 3, 2},
  };
  for (const Case& c : cases) {
    menu = c.menu;
    item = c.item;
    action = kMenuStart;
    for (int k : c.keys) fe.Key(k);
    Run();
    EXPECT_EQ(menu, c.wantMenu) << c.menu << "," << c.item;
    EXPECT_EQ(item, c.wantItem) << c.menu << "," << c.item;
    Close();
  }
  // A disabled menu is stepped over, but a click on its title still drops it
  // with its items in their own states.
  states[3][0] = -1;
  states[3][2] = 1;
  menu = 2;
  action = kMenuStart;
  fe.Key(kKeyRight);
  Run();
  EXPECT_EQ(menu, 4);
  fe.Key(kKeyLeft);
  Run();
  EXPECT_EQ(menu, 2);
  fe.Click(1, 35);
  Run();
  EXPECT_EQ(menu, 3);
  EXPECT_EQ(DisplayText(con, 4, 31, 20), "Change Linked Screen");
  EXPECT_EQ(CellAt(con, 4, 31, true), 120);
  EXPECT_EQ(CellAt(con, 3, 31, true), 15);
}

TEST_F(MenuBar, HotLettersChooseTheNextEnabledItem) {
  // In Block, C is Copy's hot letter and L (position 7) Center Line's. Make
  // "Paint" answer to C as well, and disable Fill, whose letter is F.
  texts[2][4] = "Colour";
  states[2][6] |= 1;
  struct Case {
    int item;
    int key;
    int wantItem;
    int wantKey;
  } cases[] = {
      {1, 'c', 4, kKeyEnter},  // the next one below
      {4, 'C', 1, kKeyEnter},  // wrapping round
      {2, 'l', 7, kKeyEnter},
      {2, 'f', 2, 'f'},        // only a disabled item has it
      {2, 'z', 2, 'z'},
      {2, kKeyAltB, 5, kKeyEnter},  // Alt+letter acts as the letter
  };
  for (const Case& c : cases) {
    menu = 2;
    item = c.item;
    action = kMenuStart;
    fe.Key(c.key);
    EXPECT_EQ(Run(), c.wantKey) << c.key;
    EXPECT_EQ(item, c.wantItem) << c.key;
    Close();
  }
}

TEST_F(MenuBar, EnterEscAndTheAltTap) {
  states[0][3] = 1;
  menu = 0;
  item = 3;
  action = kMenuStart;
  fe.Key(kKeyEnter);
  EXPECT_EQ(Run(), 0);  // Enter on a disabled item is dropped
  EXPECT_EQ(action, kMenuPoll);
  fe.Key(kKeyDown);
  fe.Key(kKeyEnter);
  EXPECT_EQ(Run(), kKeyEnter);
  EXPECT_EQ(action, kMenuAccepted);
  EXPECT_EQ(item, 4);
  Close();
  action = kMenuStart;
  fe.Key(kKeyEsc);
  EXPECT_EQ(Run(), kKeyEsc);
  Close();
  // Alt pressed and let go alone closes the menu.
  action = kMenuStart;
  fe.Alt(true);
  fe.Alt(false);
  EXPECT_EQ(Run(), kKeyEsc);
  Close();
}

TEST_F(MenuBar, TheMouseDropsHighlightsAndChooses) {
  FillWithPattern(con);
  const CellBuffer before = con.cells;
  menu = 0;
  item = 1;
  action = kMenuStart;
  // Press on Save, drag down to Print Info, release there: chosen.
  fe.Mouse(6, 5, kButtonLeft);
  fe.Mouse(8, 6, kButtonLeft);
  fe.Mouse(8, 6, 0);
  EXPECT_EQ(Run(), kKeyEnter);
  EXPECT_EQ(item, 6);
  Close();
  EXPECT_EQ(con.cells, before);

  struct Case {
    int row, col;
    int wantKey, wantMenu, wantItem;
  } clicks[] = {
      {5, 4, kKeyEnter, 0, 3},  // an item
      {5, 3, kKeyEsc, 0, 3},    // the first column of its highlight bar
      {5, 20, kKeyEsc, 0, 3},   // the last column
      {20, 40, kKeyEsc, 0, 1},  // outside menu and bar
      {1, 24, 0, 2, 1},         // another title drops that menu
      {1, 1, 0, 0, 1},          // the bar outside any title: nothing
  };
  for (const Case& c : clicks) {
    menu = 0;
    item = 1;
    action = kMenuStart;
    fe.Click(c.row, c.col);
    EXPECT_EQ(Run(), c.wantKey) << c.row << "," << c.col;
    EXPECT_EQ(menu, c.wantMenu) << c.row << "," << c.col;
    EXPECT_EQ(item, c.wantItem) << c.row << "," << c.col;
    Close();
    EXPECT_EQ(con.cells, before);
  }

  // The right button asks for help once per press, however long it is held.
  menu = 1;
  item = 2;
  action = kMenuStart;
  fe.Mouse(4, 12, kButtonRight);
  fe.Mouse(5, 12, kButtonRight);
  fe.Mouse(5, 12, 0);
  EXPECT_EQ(Run(), kKeyF1);
  EXPECT_TRUE(fe.ScriptDone());
  EXPECT_EQ(Run(), 0);
  Close();
}

TEST_F(MenuBar, AClickArrivingWholeStillChooses) {
  CoalescingFrontend whole;
  ConsoleInit(con, &whole);
  menu = 4;
  item = 1;
  action = kMenuStart;
  whole.Click(6, 45);
  int key = 0;
  for (int i = 0; i < 4 && key == 0; ++i) {
    PullDownMenu(con, engine, texts, states, menu, item, key, action);
    if (key == 0 && !whole.ScriptDone()) WaitForInput(con);
  }
  EXPECT_EQ(key, kKeyEnter);
  EXPECT_EQ(item, 4);
  Close();
}

}  // namespace
