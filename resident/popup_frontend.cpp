#include "resident/popup_frontend.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/os_calls.h"

namespace {

// Left and right Shift are one Shift on a terminal.
int TerminalShift(int shift) { return (shift & 12) | ((shift & 3) ? 3 : 0); }

}  // namespace

// Only the help screen is drawn in PC cells: the program's cells around it,
// and those the viewer puts back, keep the program's colours, attributes and
// wide characters.
void PopUpFrontend::WriteBackground(const Console& con, int pointer, std::string& out) {
  if (!emu || !writer.shownValid || background.size() != con.cells.size() || writer.shown.size() != con.cells.size() ||
      con.rows > emu->rows || con.cols > emu->cols)
    return;
  for (int row = 1; row <= con.rows; ++row) {
    size_t base = static_cast<size_t>((row - 1) * con.cols);
    auto due = [&](int col) {
      size_t i = base + static_cast<size_t>(col - 1);
      return static_cast<int>(i) != pointer && con.cells[i] == background[i] && writer.shown[i] != con.cells[i];
    };
    for (int col = 1; col <= con.cols;) {
      // Half a wide character cannot be drawn: such a cell is left to the
      // PC cells.
      if (!due(col) || EmulatorCellWidth(*emu, row, col) == 0) {
        ++col;
        continue;
      }
      int end = col;
      while (end < con.cols && due(end + 1)) ++end;
      // A wide character whose right half is not due would cover a cell
      // of the help screen.
      if (EmulatorCellWidth(*emu, row, end) == 2) --end;
      if (end < col) {
        ++col;
        continue;
      }
      out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H" + RowCells(*emu, row, col, end);
      for (int c = col; c <= end; ++c) writer.shown[base + static_cast<size_t>(c - 1)] = con.cells[base + static_cast<size_t>(c - 1)];
      writer.penKnown = false;
      writer.row = 0;
      col = end + 1;
    }
  }
}

void PopUpFrontend::Present(Console& con) {
  int pointer = PointerIndex(con, mouseSeen);
  std::string text;
  WriteBackground(con, pointer, text);
  WriteCells(writer, con, pointer, text);
  WriteCursor(writer, con, pointer, text);
  if (!text.empty()) WriteAll(ttyOut, text);
}

uint32_t PopUpFrontend::Ticks() {
  return static_cast<uint32_t>((MonotonicMs() - startMs) * 182 / 10000);
}

void PopUpFrontend::Bell(bool) { WriteAll(ttyOut, "\a"); }

// Hands the decoded events to the console. After the Esc that ends the
// viewer nothing more is decoded: what follows it is the shell's.
bool PopUpFrontend::TakeEvents(Console& con, bool escWaited) {
  bool gotInput = false;
  InputEvent ev;
  while (!ended && DecoderNext(decoder, ev, escWaited)) {
    if (ev.kind == InputEvent::kKey) {
      if (ev.code == hotKeyCode && TerminalShift(ev.shift) == TerminalShift(hotKeyShift)) continue;
      FeedKey(con, ev.code, ev.shift);
      gotInput = true;
      if (ev.code == kKeyEsc) ended = true;
    } else if (ev.kind == InputEvent::kMouse) {
      FeedMouse(con, ev.row, ev.col, ev.buttons);
      mouseSeen = true;
      gotInput = true;
    }
  }
  return gotInput;
}

void PopUpFrontend::Wait(Console& con, WaitMode mode, uint32_t untilTick) {
  for (bool first = true;; first = false) {
    // Keys typed before the pop-up began are already waiting.
    if (first && TakeEvents(con, false)) return;
    if (ended) {
      // Told to end: Esc until the viewer has gone.
      FeedKey(con, kKeyEsc, 0);
      return;
    }
    int timeout = 0;
    if (mode == WaitMode::kForever) timeout = -1;
    if (mode == WaitMode::kUntilTick) {
      uint32_t now = Ticks();
      if (now >= untilTick) timeout = 0;
      else timeout = static_cast<int>((untilTick - now) * 10000 / 182) + 1;
    }
    // A lone Esc waits a moment for the rest of its sequence.
    if (DecoderHasPending(decoder) && (timeout < 0 || timeout > 50)) timeout = 50;
    pollfd fds[3] = {{ttyIn, POLLIN, 0}, {signalFd, POLLIN, 0}, {-1, POLLIN, 0}};
    // The shell is read only while there is room for what it writes; then
    // it waits.
    if (ptyMaster >= 0 && !shellEnded && held && held->size() < heldMost) fds[2].fd = ptyMaster;
    int ready = poll(fds, 3, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[65536];
      ssize_t n = read(ptyMaster, buf, std::min(sizeof buf, heldMost - held->size()));
      if (n > 0) held->append(buf, static_cast<size_t>(n));
      else if (n == 0 || (errno != EAGAIN && errno != EINTR)) shellEnded = true;
    }
    if (fds[1].revents & POLLIN) {
      signalfd_siginfo info{};
      while (read(signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        int signo = static_cast<int>(info.ssi_signo);
        if (signals) signals->push_back(signo);
        if (signo == SIGTERM || signo == SIGHUP || signo == SIGINT) ended = true;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[4096];
      ssize_t n = read(ttyIn, buf, sizeof buf);
      if (n > 0) DecoderFeed(decoder, std::string_view(buf, static_cast<size_t>(n)));
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) ended = true;  // the terminal has gone
    }
    if (ended) {
      FeedKey(con, kKeyEsc, 0);
      return;
    }
    // An unfinished sequence is given up only once it has waited: a poll
    // that does not sleep must not cut a key in two.
    uint64_t now = MonotonicMs();
    if (!DecoderHasPending(decoder)) pendingSinceMs = 0;
    else if (pendingSinceMs == 0) pendingSinceMs = now;
    bool escWaited = ready == 0 && pendingSinceMs != 0 && now - pendingSinceMs >= 50;
    bool gotInput = TakeEvents(con, escWaited);
    if (gotInput || mode == WaitMode::kPoll) return;
    if (mode == WaitMode::kUntilTick && Ticks() >= untilTick) return;
  }
}
