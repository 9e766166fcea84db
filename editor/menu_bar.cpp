/*
 * Carries the menu forward one step per PullDownMenu call, with what must outlast a call kept in
 * the MenuEngine: the screen cells under the bar and the list, the list's edges, and the menu and
 * item last painted. A step repaints what differs from that record, reads the keyboard, lets
 * HandleMouse override the key, and then moves the highlight or hands the key back. DropMenu saves
 * the cells before it draws a list and PutBackDropDown restores them, so one list must be put back
 * before the next opens.
 */
#include "editor/menu_bar.h"

#include <algorithm>

namespace {

constexpr int kBarAttr = 112;
constexpr int kOpenTitleAttr = 7;
constexpr int kDisabledAttr = 120;
constexpr int kHotAttr = 127;
constexpr int kHighlightAttr = 7;
constexpr int kHighlightHotAttr = 15;
constexpr int kShadowAttr = 8;
constexpr int kFirstTitleColumn = 4;

int HighestMenu(const MenuTexts& texts) {
  int highest = 0;
  for (int m = 0; m < kMenuCount; ++m)
    if (!texts[static_cast<size_t>(m)][0].empty()) highest = m;
  return highest;
}

const std::string& Text(const MenuTexts& texts, int m, int i) {
  return texts[static_cast<size_t>(m)][static_cast<size_t>(i)];
}

int ItemCount(const MenuTexts& texts, int m) {
  // The bound is tested before the text, so a full list of kMenuItems does not read beyond the
  // table.
  int n = 0;
  while (n < kMenuItems && !Text(texts, m, n + 1).empty()) ++n;
  return n;
}

bool IsSeparator(const MenuTexts& texts, int m, int i) { return Text(texts, m, i) == "-"; }
// The low byte alone decides: 0x0501 is disabled with its hot letter at position 5, 0x0500 is
// enabled with the same letter.
bool Disabled(const MenuStates& states, int m, int i) {
  return (states[static_cast<size_t>(m)][static_cast<size_t>(i)] & 0xFF) != 0;
}
bool MenuDisabled(const MenuStates& states, int m) { return states[static_cast<size_t>(m)][0] != 0; }
int HotPosition(const MenuStates& states, int m, int i) {
  return (states[static_cast<size_t>(m)][static_cast<size_t>(i)] >> 8) & 0xFF;
}
int TitleLength(const MenuTexts& texts, int m) { return static_cast<int>(Text(texts, m, 0).size()); }

// n is the number of items and w the longest text. left and right are the blank columns beside the
// text; the box border lies one column further out.
struct DropGeometry {
  int n = 0, w = 0, left = 0, right = 0;
};

DropGeometry Geometry(const MenuTexts& texts, int m) {
  DropGeometry g;
  g.n = ItemCount(texts, m);
  for (int i = 1; i <= g.n; ++i) g.w = std::max(g.w, static_cast<int>(Text(texts, m, i).size()));
  g.left = MenuTitleColumn(texts, m) - 1;
  // Shifts the list so that its right border falls in column 80: with w 24 and left 60 the sum is
  // 86, so left becomes 54 and right 79.
  if (g.w + g.left + 2 > 80) g.left = 80 - g.w - 2;
  g.right = g.w + g.left + 1;
  return g;
}

// Colors one cell more on each side of the title, the same span that TitleAt accepts.
void PaintTitle(Console& con, const MenuTexts& texts, int m, int attr) {
  int t = MenuTitleColumn(texts, m);
  PaintRect(con, 1, t - 1, 1, t + TitleLength(texts, m), attr);
}

// The menu whose highlight span holds the column, or -1.
int TitleAt(const MenuTexts& texts, int col) {
  for (int m = 0; m <= HighestMenu(texts); ++m) {
    int t = MenuTitleColumn(texts, m);
    if (col >= t - 1 && col <= t + TitleLength(texts, m)) return m;
  }
  return -1;
}

void PaintItem(Console& con, const MenuEngine& e, const MenuTexts& texts, const MenuStates& states,
               int m, int i, bool highlighted) {
  if (i < 1 || i > e.items || IsSeparator(texts, m, i)) return;
  const bool disabled = Disabled(states, m, i);
  // Row 1 is the bar and row 2 the top border, so item 1 is on row 3.
  const int row = i + 2;
  PaintRect(con, row, e.left, row, e.right,
            highlighted ? kHighlightAttr : (disabled ? kDisabledAttr : kBarAttr));
  // Painted after the whole row, which would otherwise cover the hot letter's color.
  if (!disabled) {
    int col = e.left + 1 + HotPosition(states, m, i);
    PaintRect(con, row, col, row, col, highlighted ? kHighlightHotAttr : kHotAttr);
  }
}

// Takes the old highlight off before putting the new one on, so an unchanged item ends up
// highlighted. PaintItem uses the edges of the open list, so e must already describe the given
// menu.
void UpdateHighlight(Console& con, MenuEngine& e, const MenuTexts& texts, const MenuStates& states,
                     int menu, int item) {
  if (e.items > 0 && e.lastItem != 0) PaintItem(con, e, texts, states, e.lastMenu, e.lastItem, false);
  if (item != 0) PaintItem(con, e, texts, states, menu, item, true);
  e.lastItem = item;
  e.lastMenu = menu;
}

void PutBackDropDown(Console& con, MenuEngine& e) {
  // items also marks that under holds cells to restore; clearing it below keeps them from being
  // put back twice.
  if (e.items == 0) return;
  RestoreRectHidden(con, e.underTop, e.underLeft, e.underBottom, e.underRight, e.under);
  e.items = 0;
}

void DropMenu(Console& con, MenuEngine& e, const MenuTexts& texts, const MenuStates& states,
              int menu, int& item, bool start) {
  if (start || menu != e.lastMenu) {
    PutBackDropDown(con, e);
    if (!start) PaintTitle(con, texts, e.lastMenu, kBarAttr);
    // A start on the menu last shown keeps its item; a different menu begins at item 1.
    if (menu != e.lastMenu || item == 0) item = 1;
    // Otherwise UpdateHighlight would take the former menu's item number for a row of this list.
    e.lastItem = item;
  }
  e.lastMenu = menu;
  PaintTitle(con, texts, menu, kOpenTitleAttr);
  DropGeometry g = Geometry(texts, menu);
  e.widest = g.w;
  e.left = g.left;
  e.right = g.right;
  // A menu without items only gets its title colored. Nothing is saved under it, so items must be
  // 0.
  if (g.n == 0) {
    e.items = 0;
    return;
  }
  const int n = g.n, L = g.left, R = g.right;
  // The saved area takes in the shadow, one row below the box and two columns to its right, cut at
  // column 80.
  e.underTop = 2;
  e.underLeft = L - 1;
  e.underBottom = n + 4;
  e.underRight = std::min(80, R + 3);
  SaveRectHidden(con, e.underTop, e.underLeft, e.underBottom, e.underRight, e.under);
  e.items = n;
  HideMouse(con);
  ClearRect(con, 2, L - 1, n + 3, R + 1, kBarAttr);
  DrawBox(con, 2, L - 1, n + 3, R + 1, 1, kBarAttr);
  for (int i = 1; i <= n; ++i) {
    const int row = i + 2;
    if (IsSeparator(texts, menu, i)) {
      // The w + 2 line characters and two end pieces fill w + 4 cells, exactly from border to
      // border.
      PrintAt(con, "\xC3" + std::string(static_cast<size_t>(g.w + 2), '\xC4') + "\xB4", row, L - 1,
              kBarAttr);
      continue;
    }
    const bool disabled = Disabled(states, menu, i);
    PrintAt(con, Text(texts, menu, i), row, L + 1, disabled ? kDisabledAttr : kBarAttr);
    if (!disabled) {
      int col = L + 1 + HotPosition(states, menu, i);
      PaintRect(con, row, col, row, col, kHotAttr);
    }
  }
  ShowMouse(con);
  PaintRect(con, n + 4, L + 1, n + 4, R + 1, kShadowAttr);
  // The right shadow needs both of its columns on the screen: w + L + 4 is R + 3.
  if (g.w + L + 4 <= 80) PaintRect(con, 3, R + 2, n + 4, R + 3, kShadowAttr);
}

// Step to the next or previous menu, over one disabled menu.
int StepMenu(const MenuStates& states, int menu, int highest, int step) {
  auto next = [&](int m) {
    if (step < 0) return m == 0 ? highest : m - 1;
    return m == highest ? 0 : m + 1;
  };
  // Wraps at both ends. With menu 3 disabled, Right from 2 goes to 4.
  int m = next(menu);
  if (MenuDisabled(states, m)) m = next(m);
  return m;
}

// The letter an Alt+letter or Alt+digit key stands for, or 0.
int AltKeyCharacter(int code) {
  if (char letter = AltKeyLetter(code)) return letter - 'a' + 'A';
  // Alt+1 .. Alt+0 are the extended codes 120 to 129.
  if (code <= -120 && code >= -129) return "1234567890"[-code - 120];
  return 0;
}

void HandleMouse(Console& con, MenuEngine& e, const MenuTexts& texts, const MenuStates& states,
                 int& menu, int& item, int& key) {
  ButtonInfo press = MousePressInfo(con, 0);
  ButtonInfo release = MouseReleaseInfo(con, 0);
  MouseInfo now = MouseState(con);
  // A press counts where it happened, even if the pointer has moved on since.
  int row = press.count > 0 ? press.row : now.row;
  int col = press.count > 0 ? press.col : now.col;
  auto onItem = [&](int r, int c, bool strictly) {
    int i = r - 2;
    if (i < 1 || i > e.items) return 0;
    // Dragging along the blank edge columns still highlights an item, but a release must fall
    // strictly between them to choose it.
    bool inside = strictly ? (c > e.left && c < e.right) : (c >= e.left && c <= e.right);
    return inside ? i : 0;
  };
  // A click whose press and release both came since the last poll counts as
  // a press here and a release below.
  if (now.buttons == kButtonLeft || (press.count > 0 && now.buttons == 0)) {
    e.dragging = true;
    if (int i = onItem(row, col, false)) {
      // Ending the drag here makes a release on a separator do nothing, so the list stays open.
      if (IsSeparator(texts, menu, i))
        e.dragging = false;
      else
        item = i;
    } else if (row == 1) {
      int m = TitleAt(texts, col);
      if (m >= 0 && m != menu) {
        menu = m;
        // Opened at once, so that the release test below measures against the new list.
        DropMenu(con, e, texts, states, menu, item, false);
      }
    }
  } else if ((now.buttons & kButtonRight) != 0) {
    key = kKeyF1;
    // One F1 per press, however long it is held.
    while ((MouseState(con).buttons & kButtonRight) != 0) WaitForInput(con);
    // Uses up the press count, so that the same press is not reported again later.
    MousePressInfo(con, 1);
  }
  if (now.buttons == 0 && e.dragging) {
    e.dragging = false;
    if (release.count > 0) {
      row = release.row;
      col = release.col;
    } else {
      row = now.row;
      col = now.col;
    }
    // A release inside the list chooses, one on the bar leaves the list open, and one elsewhere
    // closes the menu.
    if (onItem(row, col, true) != 0)
      key = kKeyEnter;
    else if (row != 1)
      key = kKeyEsc;
  }
  e.mouseRow = row;
  e.mouseCol = col;
}

}  // namespace

// The two columns between titles let the highlight spans touch without overlapping: a title of 6
// characters at column 4 spans 3 to 10, and the next, at 12, spans from 11.
int MenuTitleColumn(const MenuTexts& texts, int m) {
  int t = kFirstTitleColumn;
  for (int i = 0; i < m; ++i) t += TitleLength(texts, i) + 2;
  return t;
}

void PullDownMenu(Console& con, MenuEngine& e, const MenuTexts& texts, const MenuStates& states,
                  int& menu, int& item, int& key, int& action) {
  SetCursorVisible(con, false);
  key = 0;
  // Restores the list before the bar, the reverse of drawing. lastMenu is left alone, so that
  // DropMenu can recognize the same menu at the next start.
  if (action == kMenuClose) {
    if (!e.open) return;
    if (e.items > 0) RestoreRectHidden(con, e.underTop, e.underLeft, e.underBottom, e.underRight, e.under);
    RestoreRectHidden(con, 1, 1, 1, 80, e.bar);
    e.items = 0;
    e.under = CellBuffer();
    e.bar = CellBuffer();
    e.open = false;
    e.dragging = false;
    return;
  }
  const int highest = HighestMenu(texts);
  menu = std::clamp(menu, 0, highest);
  if (action == kMenuStart || action == kMenuAccepted) {
    e.altWasDown = false;
    e.dragging = false;
    // An open menu keeps the bar cells it saved first; saving again would store the menu's own
    // bar.
    if (e.open) {
      PutBackDropDown(con, e);
    } else {
      SaveRectHidden(con, 1, 1, 1, 80, e.bar);
    }
    e.items = 0;
    e.open = true;
    std::string bar(80, ' ');
    for (int m = 0; m <= highest; ++m) {
      const std::string& title = Text(texts, m, 0);
      int t = MenuTitleColumn(texts, m);
      for (size_t c = 0; c < title.size() && t - 1 + static_cast<int>(c) < 80; ++c)
        bar[static_cast<size_t>(t - 1) + c] = title[c];
    }
    HideMouse(con);
    PrintAt(con, bar, 1, 1, kBarAttr);
    ShowMouse(con);
    MouseWindow(con, 1, 1, con.rows, 80);
    DropMenu(con, e, texts, states, menu, item, true);
    action = kMenuPoll;
    e.lastMenu = menu;
    e.lastItem = item;
    // While the button is down the highlight waits for it to move or let go.
    if (!con.mousePresent || (MouseState(con).buttons & kButtonLeft) == 0)
      UpdateHighlight(con, e, texts, states, menu, item);
  } else if (menu != e.lastMenu) {
    DropMenu(con, e, texts, states, menu, item, false);
  } else if (item != e.lastItem) {
    UpdateHighlight(con, e, texts, states, menu, item);
  }

  // Read once, before the key, so that the tests below judge the same Alt state.
  const bool altNow = AltHeld(con);
  if (altNow) e.altWasDown = true;
  key = PollKey(con);
  // A key pressed with Alt makes the Alt no tap.
  if (key != 0 && altNow) e.altWasDown = false;
  if (!altNow && e.altWasDown) {
    key = kKeyEsc;
    e.altWasDown = false;
  }
  if (con.mousePresent) HandleMouse(con, e, texts, states, menu, item, key);
  if (key == 0) {
    UpdateHighlight(con, e, texts, states, menu, item);
    return;
  }

  // k serves only for matching. key keeps the code as read, so an Alt key that matches nothing
  // goes back unchanged.
  int k = key;
  if (int c = AltKeyCharacter(key)) k = c;
  const int n = e.items;
  if (k == kKeyEnter || k == kKeyEsc) {
    // Enter on a disabled item is swallowed: key becomes 0 and the menu stays open.
    if (k == kKeyEsc || (item >= 1 && item <= n && !Disabled(states, menu, item)))
      action = kMenuAccepted;
    else
      key = 0;
  } else if (k >= 32 && k <= 254 && k != '-') {
    if (n > 0) {
      auto upper = [](int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
      const int letter = upper(k);
      // Starts below the highlighted item, wraps and ends on that item itself: from item 3 of 5
      // the order is 4, 5, 1, 2, 3. A match reports Enter, as if the item had been chosen.
      for (int step = 1; step <= n; ++step) {
        int i = (item + step - 1) % n + 1;
        if (IsSeparator(texts, menu, i) || Disabled(states, menu, i)) continue;
        const std::string& text = Text(texts, menu, i);
        size_t pos = static_cast<size_t>(HotPosition(states, menu, i));
        if (pos < text.size() && upper(static_cast<unsigned char>(text[pos])) == letter) {
          item = i;
          key = kKeyEnter;
          break;
        }
      }
    }
  } else if (k == kKeyUp && n > 0) {
    int i = item <= 1 ? n : item - 1;
    // Passes over one separator: from item 5 with a separator at 4, Up lands on 3.
    if (IsSeparator(texts, menu, i)) i = i <= 1 ? n : i - 1;
    item = i;
  } else if (k == kKeyDown && n > 0) {
    int i = item >= n ? 1 : item + 1;
    if (IsSeparator(texts, menu, i)) i = i >= n ? 1 : i + 1;
    item = i;
  } else if (k == kKeyHome && n > 0) {
    item = 1;
  } else if (k == kKeyEnd && n > 0) {
    item = n;
  } else if (k == kKeyLeft || k == kKeyRight) {
    menu = StepMenu(states, menu, highest, k == kKeyLeft ? -1 : 1);
    DropMenu(con, e, texts, states, menu, item, false);
  }
  UpdateHighlight(con, e, texts, states, menu, item);
}
