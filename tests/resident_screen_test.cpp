// The pop-up's two drawing paths: the repaint of the shell's screen from the
// emulator, and the display cells sent as escape sequences.
#include <gtest/gtest.h>
#include <vterm.h>

#include <string>

#include <poll.h>
#include <unistd.h>

#include "common/cp437.h"
#include "common/headless_frontend.h"
#include "resident/emulator_feeder.h"
#include "resident/popup_frontend.h"
#include "resident/screen_emulator.h"

namespace {

struct Emulated {
  Emulated(int rows, int cols) { EmulatorOpen(emu, rows, cols); }
  ~Emulated() { EmulatorClose(emu); }
  void Feed(const std::string& s) {
    EmulatorFeed(emu, s.data(), s.size());
    ScanOutput(scan, s.data(), s.size());
  }
  VTermScreenCell Cell(int row, int col) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(emu.screen, VTermPos{row - 1, col - 1}, &c);
    return c;
  }
  ScreenEmulator emu;
  OutputScanner scan;
};

bool SameColour(const VTermColor& a, const VTermColor& b) {
  if (a.type != b.type) return false;
  if (VTERM_COLOR_IS_INDEXED(&a)) return a.indexed.idx == b.indexed.idx;
  return a.rgb.red == b.rgb.red && a.rgb.green == b.rgb.green && a.rgb.blue == b.rgb.blue;
}

// The wrap a terminal holds back after a glyph in the last column is known,
// so that the cursor can be put back with it.
TEST(ResidentRepaint, KnowsAWrapHeldBack) {
  struct Case {
    std::string bytes;
    bool pending;
  };
  const Case cases[] = {
      {std::string(10, 'x') + "\x1b[1;1H", false},
      {std::string(10, 'x'), true},
      {std::string(9, 'x'), false},  // the cursor in the last column, nothing written there
      {std::string(10, 'x') + "\x1b[31m", true},
      {std::string(10, 'x') + "\r", false},
      {std::string(9, 'x') + "\x1b[K", false},
      {"\x1b[1;10Hy", true},
  };
  for (const Case& c : cases) {
    Emulated e(3, 10);
    e.Feed(c.bytes);
    EXPECT_EQ(EmulatorWrapPending(e.emu), c.pending) << testing::PrintToString(c.bytes);
    if (c.pending) {
      // Put back: the glyph again, and the next one goes to the next row.
      Emulated back(3, 10);
      back.Feed(CursorBack(e.emu, 1) + "z");
      EXPECT_EQ(back.Cell(2, 1).chars[0], static_cast<uint32_t>('z'));
    }
  }
}

// The shell's screen drawn by the repaint on a fresh terminal is the same,
// cell by cell, with the cursor where it was.
TEST(ResidentRepaint, RebuildsEveryCellAndTheCursor) {
  Emulated shell(6, 30);
  shell.Feed("plain \x1b[31mred\x1b[1;44m bold-on-blue\x1b[0m\r\n");
  shell.Feed("\x1b[38;5;200mindexed \x1b[38;2;1;2;3mrgb\x1b[0m \xe2\x94\x80\xe6\xbc\xa2x\r\n");
  shell.Feed("\x1b[7mrev\x1b[27m \x1b[4munder\x1b[24m \x1b[3mit\x1b[0m\r\n");
  shell.Feed("\x1b[42m\x1b[K\x1b[0m\r\n");  // a line erased in green
  shell.Feed("\x1b[33mpen left yellow\x1b[5;8H");
  std::string repaint = RepaintSequence(shell.emu, shell.scan);

  Emulated terminal(6, 30);
  terminal.Feed("garbage everywhere\r\nmore\x1b[41m garbage");
  terminal.Feed(repaint);
  for (int row = 1; row <= 6; ++row) {
    for (int col = 1; col <= 30; ++col) {
      VTermScreenCell a = shell.Cell(row, col), b = terminal.Cell(row, col);
      SCOPED_TRACE(testing::Message() << "row " << row << " col " << col);
      EXPECT_EQ(a.chars[0], b.chars[0]);
      EXPECT_EQ(a.width, b.width);
      EXPECT_TRUE(SameColour(a.fg, b.fg));
      EXPECT_TRUE(SameColour(a.bg, b.bg));
      EXPECT_EQ(a.attrs.bold, b.attrs.bold);
      EXPECT_EQ(a.attrs.reverse, b.attrs.reverse);
      EXPECT_EQ(a.attrs.underline, b.attrs.underline);
      EXPECT_EQ(a.attrs.italic, b.attrs.italic);
    }
  }
  VTermPos pa, pb;
  vterm_state_get_cursorpos(shell.emu.state, &pa);
  vterm_state_get_cursorpos(terminal.emu.state, &pb);
  EXPECT_EQ(pa.row, pb.row);
  EXPECT_EQ(pa.col, pb.col);
  // The pen the shell left set is set again: what it writes next is yellow.
  terminal.Feed("Z");
  EXPECT_TRUE(SameColour(terminal.Cell(5, 8).fg, shell.Cell(5, 1).fg));
}

TEST(ResidentRepaint, TakesAFloodInOneGo) {
  Emulated shell(4, 20);
  std::string flood;
  for (int i = 0; flood.size() < (8u << 20); ++i) flood += "line " + std::to_string(i) + "\r\n";
  flood += "last";
  shell.Feed(flood);
  EXPECT_EQ(shell.Cell(4, 1).chars[0], static_cast<uint32_t>('l'));
  EXPECT_EQ(shell.Cell(4, 4).chars[0], static_cast<uint32_t>('t'));
}

// The relay hands a flood over without waiting: past the queue's bound it is
// told to stop, told again when there is room, and nothing is lost.
TEST(ResidentFeeder, BoundsItsQueueAndSaysWhenThereIsRoom) {
  ScreenEmulator emu;
  EmulatorOpen(emu, 4, 20);
  EmulatorFeeder feeder;
  FeederStart(feeder, emu);
  std::string flood;
  for (int i = 0; flood.size() < kFeederMost + 4096; ++i) flood += "line " + std::to_string(i) + "\r\n";
  FeederPush(feeder, flood.data(), flood.size());
  std::string last = "\x1b[2J\x1b[Hlast";
  FeederPush(feeder, last.data(), last.size());
  pollfd room{feeder.roomFd, POLLIN, 0};
  ASSERT_EQ(poll(&room, 1, 60000), 1);  // the full queue was taken
  FeederTakeRoom(feeder);
  FeederDrain(feeder);
  EXPECT_FALSE(FeederFull(feeder));
  VTermScreenCell c{};
  vterm_screen_get_cell(emu.screen, VTermPos{0, 3}, &c);
  EXPECT_EQ(c.chars[0], static_cast<uint32_t>('t'));
  FeederStop(feeder);
  EmulatorClose(emu);
}

TEST(ResidentRepaint, ErasedEndsOfRowsStayErased) {
  Emulated shell(2, 20);
  shell.Feed("abc\r\n\x1b[44m\x1b[Kx");
  std::string repaint = RepaintSequence(shell.emu, shell.scan);
  EXPECT_EQ(repaint.find("abc                 "), std::string::npos);
  Emulated terminal(2, 20);
  terminal.Feed(repaint);
  EXPECT_EQ(terminal.Cell(1, 10).chars[0], 0u);
  EXPECT_TRUE(SameColour(terminal.Cell(2, 15).bg, shell.Cell(2, 15).bg));
}

TEST(ResidentRepaint, CursorKeepsItsVisibilityAndOriginMode) {
  Emulated shell(10, 20);
  shell.Feed("\x1b[?25l\x1b[3;8r\x1b[?6h\x1b[2;4H");
  std::string repaint = RepaintSequence(shell.emu, shell.scan);
  EXPECT_EQ(repaint.find("\x1b[?25h"), std::string::npos);
  Emulated terminal(10, 20);
  terminal.Feed("\x1b[3;8r");
  terminal.Feed(repaint);
  VTermPos p;
  vterm_state_get_cursorpos(terminal.emu.state, &p);
  EXPECT_EQ(p.row, 3);  // row 2 of the region starting at row 3
  EXPECT_EQ(p.col, 3);
}

TEST(ResidentRepaint, ConsoleCellsTakeTheNearestPcColours) {
  Emulated shell(2, 10);
  shell.Feed("\x1b[34;41mA\x1b[0m\xe2\x96\x91\x1b[38;2;250;250;80mY\x1b[0m\x1b[7mR\x1b[0m\xe6\xbc\xa2");
  HeadlessFrontend fe(2, 10);
  Console con;
  ConsoleInit(con, &fe, 2, 10);
  LoadConsoleCells(shell.emu, con);
  EXPECT_EQ(CellAt(con, 1, 1, false), 'A');
  EXPECT_EQ(CellAt(con, 1, 1, true), 1 | (4 << 4));  // blue on red, in PC order
  EXPECT_EQ(CellAt(con, 1, 2, false), 176);          // the light shade
  EXPECT_EQ(CellAt(con, 1, 2, true), 7);             // default colours: grey on black
  EXPECT_EQ(CellAt(con, 1, 3, true), 14);            // near yellow
  EXPECT_EQ(CellAt(con, 1, 4, true), 0x70);          // reversed
  EXPECT_EQ(CellAt(con, 1, 5, false), '?');          // no such glyph
}

TEST(ResidentPopUpOutput, SendsOnlyChangedCellsInPcColours) {
  HeadlessFrontend fe(3, 10);
  Console con;
  ConsoleInit(con, &fe, 3, 10);
  CellWriter writer;
  TakeShownCells(writer, con.cells, 3, 10);
  auto update = [&] {
    std::string out;
    WriteCells(writer, con, -1, out);
    return out;
  };
  EXPECT_EQ(update(), "");
  PutCell(con, 2, 3, 201, 0x1E);  // box corner, yellow on blue
  PutCell(con, 2, 4, 'x', 0x1E);
  PutCell(con, 3, 10, 'z', 0x8C);  // bright red, blinking
  std::string out = update();
  // The pen is not known at first: the first change sets all of it, the
  // second only the parts that differ.
  EXPECT_EQ(out, "\x1b[2;3H\x1b[0;93;44m" + Cp437ToUtf8(201) + "x\x1b[3;10H\x1b[91;40;5mz");
  EXPECT_EQ(update(), "");
  EXPECT_EQ(writer.shown, con.cells);
}

TEST(ResidentPopUpOutput, DrawsThePointerOverTheCell) {
  HeadlessFrontend fe(2, 10);
  Console con;
  ConsoleInit(con, &fe, 2, 10);
  CellWriter writer;
  TakeShownCells(writer, con.cells, 2, 10);
  FeedMouse(con, 1, 5, 0);
  ShowMouse(con);
  std::string out;
  WriteCells(writer, con, PointerIndex(con, true), out);
  EXPECT_EQ(out, "\x1b[1;5H\x1b[0;97;40m" + Cp437ToUtf8(30));
  HideMouse(con);
  out.clear();
  WriteCells(writer, con, PointerIndex(con, true), out);
  EXPECT_EQ(out, "\b\x1b[37m ");  // back over the pointer
}

TEST(ResidentPopUpOutput, NoPointerUntilTheTerminalReportsTheMouse) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  PopUpFrontend fe;
  fe.ttyIn = in[0];
  fe.ttyOut = out[1];
  fe.rows = 2;
  fe.cols = 10;
  Console con;
  ConsoleInit(con, &fe, 2, 10);
  ShowMouse(con);
  auto drawn = [&] {
    fe.Present(con);
    char buf[4096];
    ssize_t n = read(out[0], buf, sizeof buf);
    return std::string(buf, static_cast<size_t>(n > 0 ? n : 0));
  };
  EXPECT_EQ(drawn().find(Cp437ToUtf8(30)), std::string::npos);
  std::string report = "\x1b[<35;4;2M";  // the pointer moved to row 2, column 4
  ASSERT_EQ(write(in[1], report.data(), report.size()), static_cast<ssize_t>(report.size()));
  fe.Wait(con, WaitMode::kPoll, 0);
  std::string pointer = drawn();
  EXPECT_NE(pointer.find("\x1b[2;4H"), std::string::npos) << pointer;
  EXPECT_NE(pointer.find("97m" + Cp437ToUtf8(30)), std::string::npos) << pointer;
  for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
}

}  // namespace
