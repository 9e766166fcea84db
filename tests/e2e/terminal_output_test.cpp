// The terminal front end against a pseudo-terminal opened by the test: the
// exact bytes it sends (only what changed, the pointer drawn over the cells,
// cursor shapes, the mouse modes on and off) and the keys it takes in.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "common/console.h"
#include "common/terminal_frontend.h"

namespace {

constexpr char kMarker[] = "<<end of output>>";

class TerminalOutput : public testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(slave_, TIOCSWINSZ, &ws);
    setenv("TERM", "xterm-256color", 1);
    fe_ = StartTerminal(slave_, slave_);
    ASSERT_NE(fe_, nullptr);
    ConsoleInit(con_, fe_);
    started_ = Output();
  }
  void TearDown() override {
    if (fe_) StopTerminal(fe_);
    close(slave_);
    close(master_);
  }

  // Everything the front end has written since the last call: the test
  // writes a marker behind it and reads up to the marker.
  std::string Output() {
    EXPECT_EQ(write(slave_, kMarker, sizeof kMarker - 1), static_cast<ssize_t>(sizeof kMarker - 1));
    std::string got;
    char buf[4096];
    while (got.find(kMarker) == std::string::npos) {
      pollfd pfd = {master_, POLLIN, 0};
      if (poll(&pfd, 1, 10000) <= 0) break;  // bounded: a broken front end fails, never hangs
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    size_t at = got.find(kMarker);
    EXPECT_NE(at, std::string::npos);
    return at == std::string::npos ? got : got.substr(0, at);
  }

  void Type(const std::string& bytes) {
    EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Types at the terminal and waits (bounded) for the key to come in.
  int KeyFor(const std::string& bytes) {
    Type(bytes);
    uint32_t deadline = TickCount(con_) + 182;
    for (;;) {
      int key = PollKey(con_);
      if (key != 0 || TickCount(con_) >= deadline) return key;
      IdleUntil(con_, deadline);
    }
  }

  int master_ = -1, slave_ = -1;
  Frontend* fe_ = nullptr;
  Console con_;
  std::string started_;
};

TEST_F(TerminalOutput, StartSwitchesTheMouseModesOnAndStopPutsThemBack) {
  EXPECT_NE(started_.find("\x1b[?1049h"), std::string::npos);  // the terminal's own screen is kept
  EXPECT_NE(started_.find("\x1b[?1002h\x1b[?1003h\x1b[?1006h"), std::string::npos);
  StopTerminal(fe_);
  fe_ = nullptr;
  std::string stopped = Output();
  EXPECT_NE(stopped.find("\x1b[?1006l\x1b[?1003l\x1b[?1002l"), std::string::npos);
  EXPECT_NE(stopped.find("\x1b[?1049l"), std::string::npos);
}

TEST_F(TerminalOutput, OnlyChangedCellsAreSent) {
  SetCursor(con_, 1, 1);
  fe_->Present(con_);
  Output();
  fe_->Present(con_);
  EXPECT_EQ(Output(), "");  // nothing changed, nothing sent

  // A typed character in light grey on black, the cursor one on: one byte.
  PutCell(con_, 1, 1, 'A', 7);
  SetCursor(con_, 1, 2);
  fe_->Present(con_);
  EXPECT_EQ(Output(), "A");

  // A code page glyph in another colour goes out as its UTF-8 form, coloured.
  PutCell(con_, 1, 2, 219, 0x1E);
  SetCursor(con_, 1, 3);
  fe_->Present(con_);
  std::string out = Output();
  EXPECT_NE(out.find("\xe2\x96\x88"), std::string::npos) << testing::PrintToString(out);
  EXPECT_NE(out.find("93"), std::string::npos) << testing::PrintToString(out);
  EXPECT_NE(out.find("44"), std::string::npos) << testing::PrintToString(out);
  EXPECT_EQ(out.find('A'), std::string::npos);  // the first cell is not sent again
}

TEST_F(TerminalOutput, CursorShapesAndVisibility) {
  SetCursorShape(con_, 0, 7);  // tall: block
  fe_->Present(con_);
  EXPECT_NE(Output().find("\x1b[2 q"), std::string::npos);
  SetCursorShape(con_, 6, 7);  // short: underline
  fe_->Present(con_);
  EXPECT_NE(Output().find("\x1b[4 q"), std::string::npos);
  fe_->Present(con_);
  EXPECT_EQ(Output().find(" q"), std::string::npos);  // sent once per change
  SetCursorVisible(con_, false);
  fe_->Present(con_);
  EXPECT_NE(Output().find("\x1b[?25l"), std::string::npos);
}

TEST_F(TerminalOutput, PointerIsDrawnOverTheCellsAndNeverIntoThem) {
  ShowMouse(con_);
  PrintAt(con_, "xyz", 3, 4, 0x47);
  fe_->Present(con_);
  Output();
  Type("\x1b[<35;5;3M");  // motion to row 3, column 5
  uint32_t deadline = TickCount(con_) + 182;
  while (MouseState(con_).col != 5 && TickCount(con_) < deadline) IdleUntil(con_, deadline);
  EXPECT_EQ(PollKey(con_), 0);
  EXPECT_EQ(MouseState(con_).row, 3);
  EXPECT_EQ(MouseState(con_).col, 5);
  fe_->Present(con_);
  std::string out = Output();
  EXPECT_NE(out.find("\xe2\x96\xb2"), std::string::npos) << testing::PrintToString(out);  // character 30
  // Bright white; the background stays the red the row was drawn in.
  EXPECT_NE(out.find("\x1b[97m\xe2\x96\xb2"), std::string::npos) << testing::PrintToString(out);
  EXPECT_EQ(CellAt(con_, 3, 5, false), 'y');
  EXPECT_EQ(CellAt(con_, 3, 5, true), 0x47);

  HideMouse(con_);
  fe_->Present(con_);
  EXPECT_NE(Output().find('y'), std::string::npos);  // the cell comes back
}

TEST_F(TerminalOutput, KeysComeInAsPcCodes) {
  EXPECT_EQ(KeyFor("\x1b[1;5D"), kKeyCtrlLeft);
  EXPECT_EQ(ShiftFlags(con_), kShiftCtrl);
  EXPECT_EQ(KeyFor("\x1b[1;2A"), kKeyUp);
  EXPECT_EQ(ShiftFlags(con_), kShiftLeft);
  EXPECT_EQ(KeyFor("\x1bOQ"), kKeyF2);
  EXPECT_EQ(KeyFor("\x1b[20;2~"), kKeyShiftF9);
  EXPECT_EQ(KeyFor("\x1bh"), kKeyAltH);
  EXPECT_EQ(KeyFor("\x1b"), kKeyEsc);  // a lone Esc, once it has waited
  EXPECT_EQ(KeyFor("\xc3\xa9"), 130);
  EXPECT_EQ(KeyFor("\r"), kKeyEnter);
  EXPECT_EQ(KeyFor("\x7f"), kKeyBackspace);
}

}  // namespace
