#include "resident/popup_frontend.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "common/os_calls.h"

namespace {

// Left and right Shift are one Shift on a terminal.
int TerminalShift(int shift) { return (shift & 12) | ((shift & 3) ? 3 : 0); }

}  // namespace

void PopUpFrontend::Present(Console& con) {
  int pointer = PointerIndex(con, mouseSeen);
  std::string text;
  WriteCells(writer, con, pointer, text);
  WriteCursor(writer, con, pointer, text);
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
