#include "resident/popup_frontend.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "common/cp437.h"

namespace {

// PC colour order to ANSI order (red and blue change places).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Left and right Shift are one Shift on a terminal.
int TerminalShift(int shift) { return (shift & 12) | ((shift & 3) ? 3 : 0); }

uint16_t PointerCell(uint16_t cell) {
  return MakeCell(30, static_cast<uint8_t>((CellAttr(cell) & 0x70) | 15));
}

}  // namespace

uint64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return;  // the terminal has gone
    }
  }
}

std::string PcAttributeSgr(uint8_t attr) {
  int fg = attr & 15, bg = (attr >> 4) & 7;
  std::string out = "\x1b[0";
  out += ";" + std::to_string((fg & 8 ? 90 : 30) + kPcToAnsi[fg & 7]);
  out += ";" + std::to_string(40 + kPcToAnsi[bg]);
  if (attr & 128) out += ";5";
  return out + "m";
}

std::string CellUpdate(const Console& con, CellBuffer& shown, bool drawPointer) {
  std::string out;
  size_t count = static_cast<size_t>(con.rows) * static_cast<size_t>(con.cols);
  if (shown.size() != count) shown.assign(count, 0);
  int pointer = -1;
  if (drawPointer && MouseVisible(con) && con.mouseRow >= 1 && con.mouseRow <= con.rows && con.mouseCol >= 1 &&
      con.mouseCol <= con.cols)
    pointer = (con.mouseRow - 1) * con.cols + (con.mouseCol - 1);
  int lastAttr = -1;
  int nextRow = 0, nextCol = 0;  // where the terminal's cursor stands after a write
  for (int row = 1; row <= con.rows; ++row) {
    for (int col = 1; col <= con.cols; ++col) {
      int i = (row - 1) * con.cols + (col - 1);
      uint16_t cell = con.cells[static_cast<size_t>(i)];
      if (i == pointer) cell = PointerCell(cell);
      if (shown[static_cast<size_t>(i)] == cell) continue;
      shown[static_cast<size_t>(i)] = cell;
      if (row != nextRow || col != nextCol)
        out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
      if (CellAttr(cell) != lastAttr) {
        lastAttr = CellAttr(cell);
        out += PcAttributeSgr(CellAttr(cell));
      }
      out += Cp437ToUtf8(CellChar(cell));
      nextRow = row;
      nextCol = col + 1;
      if (nextCol > con.cols) nextRow = 0;  // the wrap is left pending: move again
    }
  }
  return out;
}

void PopUpFrontend::Present(Console& con) {
  std::string text = CellUpdate(con, shown, mouseSeen);
  bool wantCursor = con.cursor.visible;
  if (wantCursor) {
    if (!text.empty() || !cursorShown || cursorRow != con.cursor.row ||
        cursorCol != con.cursor.col)
      text += "\x1b[" + std::to_string(con.cursor.row) + ";" + std::to_string(con.cursor.col) +
              "H";
    if (!cursorShown) text += "\x1b[?25h";
  } else if (cursorShown) {
    text += "\x1b[?25l";
  }
  cursorShown = wantCursor;
  cursorRow = con.cursor.row;
  cursorCol = con.cursor.col;
  if (!text.empty()) WriteAll(ttyOut, text);
}

uint32_t PopUpFrontend::Ticks() {
  return static_cast<uint32_t>((MonotonicMs() - startMs) * 182 / 10000);
}

void PopUpFrontend::Bell(bool) { WriteAll(ttyOut, "\a"); }

void PopUpFrontend::Wait(Console& con, WaitMode mode, uint32_t untilTick) {
  for (;;) {
    int timeout = 0;
    if (mode == WaitMode::kForever) timeout = -1;
    if (mode == WaitMode::kUntilTick) {
      uint32_t now = Ticks();
      if (now >= untilTick) timeout = 0;
      else timeout = static_cast<int>((untilTick - now) * 10000 / 182) + 1;
    }
    // A lone Esc waits a moment for the rest of its sequence.
    if (DecoderHasPending(decoder) && (timeout < 0 || timeout > 50)) timeout = 50;
    pollfd fds[2] = {{ttyIn, POLLIN, 0}, {ptyMaster, POLLIN, 0}};
    int nfds = (ptyMaster >= 0 && !shellEnded) ? 2 : 1;
    int ready = poll(fds, static_cast<nfds_t>(nfds), timeout);
    if (ready < 0 && errno == EINTR) continue;
    bool gotInput = false;
    if (nfds == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buf[65536];
      ssize_t n = read(ptyMaster, buf, sizeof buf);
      if (n > 0) {
        FeederPush(*feeder, buf, static_cast<size_t>(n));
        ScanOutput(*scan, buf, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        shellEnded = true;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[4096];
      ssize_t n = read(ttyIn, buf, sizeof buf);
      if (n > 0) DecoderFeed(decoder, std::string_view(buf, static_cast<size_t>(n)));
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        FeedKey(con, kKeyEsc, 0);  // the terminal has gone: leave
        return;
      }
    }
    bool escWaited = ready == 0 && DecoderHasPending(decoder);
    InputEvent ev;
    while (DecoderNext(decoder, ev, escWaited)) {
      if (ev.kind == InputEvent::kKey) {
        if (ev.code == hotKeyCode && TerminalShift(ev.shift) == TerminalShift(hotKeyShift)) continue;
        FeedKey(con, ev.code, ev.shift);
        gotInput = true;
      } else if (ev.kind == InputEvent::kMouse) {
        FeedMouse(con, ev.row, ev.col, ev.buttons);
        mouseSeen = true;
        gotInput = true;
      }
    }
    if (gotInput || mode == WaitMode::kPoll) return;
    if (mode == WaitMode::kUntilTick && Ticks() >= untilTick) return;
  }
}
