#include "editor/line_drawing.h"

#include <algorithm>
#include <string>

#include "editor/box_characters.h"
#include "editor/box_draw.h"
#include "editor/command_table.h"
#include "editor/context_help.h"
#include "editor/screen_library.h"
#include "editor/undo.h"

namespace {

struct Point {
  int row = 0, col = 0;
  bool operator==(const Point&) const = default;
};

enum Direction { kDirLeft, kDirUp, kDirRight, kDirDown, kDirNone };

struct LineMode {
  JunctionTable junctions{};
  CellBuffer snapshot;  // the editing area as it was at entry
  Point current, previous, next;
  int motion = 0;  // the junction bits of the last arrow's arm, 0 at an edge
};

// The arms the neighbours of a cell give it: a neighbour's arm pointing back
// at the cell gives the cell an arm of the same style. The neighbour in the
// direction skipped is not looked at.
int NeighbourArms(const Editor& ed, Point p, Direction skip) {
  const Console& con = ed.con;
  BoxArms arms, n;
  if (skip != kDirUp && p.row >= 2 && BoxCharArms(CellAt(con, p.row - 1, p.col, false), n))
    arms.up = n.down;
  if (skip != kDirDown && p.row < ed.con.rows && BoxCharArms(CellAt(con, p.row + 1, p.col, false), n))
    arms.down = n.up;
  if (skip != kDirRight && p.col < ed.width && BoxCharArms(CellAt(con, p.row, p.col + 1, false), n))
    arms.right = n.left;
  if (skip != kDirLeft && p.col >= 2 && BoxCharArms(CellAt(con, p.row, p.col - 1, false), n))
    arms.left = n.right;
  return JunctionIndex(arms);
}

void WriteJunction(Editor& ed, const LineMode& m, Point p, int index) {
  int ch = m.junctions[static_cast<size_t>(index)];
  PrintAt(ed.con, std::string(1, static_cast<char>(ch)), p.row, p.col, ed.attr);
}

// Joins the current cell to the lines around it and to the cell the point
// moves to, then that cell to everything around it. Stepping back onto the
// previous cell writes nothing, so retracing never erases a line.
void DrawingStep(Editor& ed, const LineMode& m, Direction motion, bool enter) {
  if (m.next != m.previous)
    WriteJunction(ed, m, m.current, m.motion + NeighbourArms(ed, m.current, motion));
  if (enter) return;
  if (m.next != m.previous) WriteJunction(ed, m, m.next, NeighbourArms(ed, m.next, kDirNone));
}

// A move one cell in a direction: the arm it draws is double when the box
// style says so for that direction; against an edge the point stays and no
// arm is drawn.
void Move(const Editor& ed, LineMode& m, Direction d) {
  const bool doubleHorizontal = ed.boxStyle == 2 || ed.boxStyle == 3;
  const bool doubleVertical = ed.boxStyle == 2 || ed.boxStyle == 4;
  struct Step {
    int dRow, dCol, single, dbl;
  };
  static constexpr Step kSteps[4] = {
      {0, -1, kLeftSingle, kLeftDouble},
      {-1, 0, kUpSingle, kUpDouble},
      {0, 1, kRightSingle, kRightDouble},
      {1, 0, kDownSingle, kDownDouble},
  };
  const Step& step = kSteps[d];
  Point to{m.current.row + step.dRow, m.current.col + step.dCol};
  m.next = m.current;
  m.motion = 0;
  if (to.row < 1 || to.row > ed.con.rows || to.col < 1 || to.col > ed.width) return;
  m.next = to;
  bool dbl = step.dRow != 0 ? doubleVertical : doubleHorizontal;
  m.motion = dbl ? step.dbl : step.single;
}

// What one wait brought: a key (with whether Shift was held), a jump of the
// point to the cell under the mouse, or the right button.
struct LineInput {
  enum Kind { kKey, kJump, kHelp } kind = kKey;
  int key = 0;
  bool shift = false;
  Point at;
};

Point ClampToArea(const Editor& ed, int row, int col) {
  return Point{std::clamp(row, 1, ed.con.rows), std::clamp(col, 1, ed.width)};
}

// The left button moves the point without drawing and, held, keeps it
// following the pointer; a button beats a key, which stays queued for later.
LineInput WaitLineInput(Editor& ed, const LineMode& m) {
  Console& con = ed.con;
  ShowMouse(con);
  LineInput in;
  for (;;) {
    MouseInfo mouse = MouseState(con);
    ButtonInfo left = MousePressInfo(con, 0);
    ButtonInfo right = MousePressInfo(con, 1);
    if (mouse.buttons & kButtonLeft) {
      Point at = ClampToArea(ed, mouse.row, mouse.col);
      // Held still on the point, the button has nothing new to say.
      if (at != m.current || left.count > 0) {
        in = LineInput{LineInput::kJump, 0, false, at};
        break;
      }
    } else if (left.count > 0) {  // a click that came and went at once
      in = LineInput{LineInput::kJump, 0, false, ClampToArea(ed, left.row, left.col)};
      break;
    } else if ((mouse.buttons & kButtonRight) || right.count > 0) {
      in = LineInput{LineInput::kHelp, 0, false, {}};
      break;
    } else if (int key = PollKey(con); key != 0) {
      in = LineInput{LineInput::kKey, key, (ShiftFlags(con) & (kShiftLeft | kShiftRight)) != 0, {}};
      break;
    }
    WaitForInput(con);
  }
  HideMouse(con);
  SetCursorVisible(con, false);
  return in;
}

void WaitForRelease(Console& con) {
  while (MouseState(con).buttons != 0) WaitForInput(con);
  FlushMouseClicks(con);
}

// The step that undo goes back to holds the screen as it was before the
// drawing began, so the entry snapshot goes on the display while it is taken.
void RecordStep(Editor& ed, const LineMode& m, int screen) {
  CellBuffer drawing;
  SaveRect(ed.con, 1, 1, ed.con.rows, ed.width, drawing);
  RestoreRect(ed.con, 1, 1, ed.con.rows, ed.width, m.snapshot);
  RecordUndo(ed, screen);
  RestoreRect(ed.con, 1, 1, ed.con.rows, ed.width, drawing);
}

}  // namespace

void LineDraw(Editor& ed) {
  const int screen = ed.current;
  Console& con = ed.con;
  LineMode m;
  SaveRect(con, 1, 1, ed.con.rows, ed.width, m.snapshot);
  m.junctions = MakeJunctionTable();
  m.current = m.next = ClampToArea(ed, ed.cursorRow, ed.cursorCol);
  m.previous = Point{0, 0};

  bool accepted = false;
  for (;;) {
    LineInput in = WaitLineInput(ed, m);
    bool draw = false;
    Direction motion = kDirNone;
    if (in.kind == LineInput::kJump) {
      m.next = in.at;
    } else if (in.kind == LineInput::kHelp) {
      WaitForRelease(con);
      ShowContextHelp(ed, CommandHelp(kCmdLineDraw));
    } else {
      switch (in.key) {
        case kKeyUp: motion = kDirUp; break;
        case kKeyDown: motion = kDirDown; break;
        case kKeyLeft: motion = kDirLeft; break;
        case kKeyRight: motion = kDirRight; break;
        default: break;
      }
      if (motion != kDirNone) {
        Move(ed, m, motion);
        draw = !in.shift;
      } else if (in.key == ' ') {
        DefineBox(ed);
      } else if (in.key == kKeyF1) {
        ShowContextHelp(ed, CommandHelp(kCmdLineDraw));
      } else if (in.key == kKeyEnter) {
        // Shift does not hold Enter back: it always ends the mode, with one step.
        RecordStep(ed, m, screen);
        m.next = m.current;
        m.motion = 0;
        DrawingStep(ed, m, kDirNone, true);
        accepted = true;
        break;
      } else if (in.key == kKeyEsc) {
        RestoreRect(con, 1, 1, ed.con.rows, ed.width, m.snapshot);
        break;
      }
    }
    if (draw) DrawingStep(ed, m, motion, false);
    SetCursor(con, m.next.row, m.next.col);
    SetCursorVisible(con, true);
    m.previous = m.current;
    m.current = m.next;
    // Holding the button for a moment leaves the point standing on the cell
    // it jumped to, previous cell included.
    if (in.kind == LineInput::kJump) m.previous = m.current;
  }
  ed.cursorRow = m.current.row;
  ed.cursorCol = m.current.col;
  if (!accepted) return;
  ed.changed = true;
  RemoveLinksDrawnOver(ed.links, ImageRect(ed, screen), con);
}
