// Terminal input: the keys ncurses decodes from terminfo, and every other
// byte through the key sequence decoder (xterm forms terminfo lacks, Alt,
// SGR mouse reports, UTF-8). Waiting sleeps in poll until input or the
// tick deadline.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string_view>

#include "common/terminal_state.h"

// ncurses last: term.h defines macros named like ordinary words.
#include <ncurses.h>
#include <term.h>
#undef buttons  // a terminfo capability macro; our records have a field of that name

namespace {

// A lone Esc is the Esc key once nothing more has come for this long.
constexpr int64_t kEscWaitMs = 25;

struct FixedKey {
  int curses, scan, mask;
};

constexpr int kShift = kShiftLeft, kCtrl = kShiftCtrl, kAlt = kShiftAlt;

constexpr FixedKey kFixedKeys[] = {
    {KEY_UP, 72, 0},         {KEY_DOWN, 80, 0},      {KEY_LEFT, 75, 0},
    {KEY_RIGHT, 77, 0},      {KEY_HOME, 71, 0},      {KEY_END, 79, 0},
    {KEY_PPAGE, 73, 0},      {KEY_NPAGE, 81, 0},     {KEY_IC, 82, 0},
    {KEY_DC, 83, 0},         {KEY_A1, 71, 0},        {KEY_A3, 73, 0},
    {KEY_C1, 79, 0},         {KEY_C3, 81, 0},        {KEY_BTAB, 15, kShift},
    {KEY_SR, 72, kShift},    {KEY_SF, 80, kShift},   {KEY_SLEFT, 75, kShift},
    {KEY_SRIGHT, 77, kShift}, {KEY_SHOME, 71, kShift}, {KEY_SEND, 79, kShift},
    {KEY_SPREVIOUS, 73, kShift}, {KEY_SNEXT, 81, kShift}, {KEY_SIC, 82, kShift},
    {KEY_SDC, 83, kShift},
};

constexpr int kFunctionScans[12] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134};
// ncurses numbers F13-F60 as the F keys again with Shift, Ctrl, Ctrl+Shift, Alt.
constexpr int kFunctionBlocks[5] = {0, kShift, kCtrl, kCtrl | kShift, kAlt};

// Keys terminfo names only as extended capabilities: a base name, and a
// digit that adds modifiers as xterm numbers them (kLFT5 is Ctrl+Left). A
// base name without a digit is the shifted key (kUP), except where the base
// carries its own modifier (kcbt, Shift+Tab; kcbt2 is the same key again).
struct ExtendedKey {
  const char* name;
  int scan;   // 0: an ordinary character
  int ascii;
  int mask;   // modifiers the base name itself stands for
  bool plainIsShifted;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {"kUP", 72, 0, 0, true},   {"kDN", 80, 0, 0, true},    {"kLFT", 75, 0, 0, true},
    {"kRIT", 77, 0, 0, true},  {"kHOM", 71, 0, 0, true},   {"kEND", 79, 0, 0, true},
    {"kPRV", 73, 0, 0, true},  {"kNXT", 81, 0, 0, true},   {"kIC", 82, 0, 0, true},
    {"kDC", 83, 0, 0, true},   {"kcbt", 15, 0, kShift, false},
    // The keypad's own names.
    {"ka2", 72, 0, 0, false},  {"kb1", 75, 0, 0, false},   {"kb3", 77, 0, 0, false},
    {"kc2", 80, 0, 0, false},  {"kpADD", 0, '+', 0, false}, {"kpSUB", 0, '-', 0, false},
    {"kpMUL", 0, '*', 0, false}, {"kpDIV", 0, '/', 0, false}, {"kpDOT", 0, '.', 0, false},
    {"kpCMA", 0, ',', 0, false}, {"kpZRO", 0, '0', 0, false},
};
// xterm's modifier digits 2 to 8.
constexpr int kModifierMasks[9] = {0, 0, kShift, kAlt, kShift | kAlt, kCtrl, kCtrl | kShift, kCtrl | kAlt,
                                   kCtrl | kShift | kAlt};
// ncurses numbers the keys of extended capabilities from KEY_MAX up.
constexpr int kExtendedCodes = 2048;

void AddKey(TerminalFrontend& t, int curses, int scan, int mask) {
  const int code = PcKeyCode(scan, mask);
  if (curses <= 0 || code == 0) return;
  t.keyMap.push_back(CursesKey{curses, code, mask});
}

void AddExtendedKey(TerminalFrontend& t, int curses, std::string_view name) {
  size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  std::string_view base = name.substr(0, digits);
  std::string_view suffix = name.substr(digits);
  for (const ExtendedKey& k : kExtendedKeys) {
    if (base != k.name) continue;
    int mask = k.mask;
    if (suffix.size() == 1 && suffix[0] >= '2' && suffix[0] <= '8')
      mask |= kModifierMasks[suffix[0] - '0'];
    else if (!suffix.empty())
      return;
    else if (k.plainIsShifted)
      mask |= kShift;
    if (k.scan == 0)
      t.keyMap.push_back(CursesKey{curses, k.ascii, mask});
    else
      AddKey(t, curses, k.scan, mask);
    return;
  }
}

void DeliverDecoded(TerminalFrontend& t, Console& con, bool escWaited, bool& got) {
  InputEvent ev;
  while (DecoderNext(t.decoder, ev, escWaited)) {
    if (ev.kind == InputEvent::kKey) {
      FeedKey(con, ev.code, ev.shift);
      got = true;
    } else if (ev.kind == InputEvent::kMouse) {
      FeedMouse(con, ev.row, ev.col, ev.buttons);
      t.mouseSeen = true;
      got = true;
    }
  }
}

void TakeResize(TerminalFrontend& t) {
  winsize ws{};
  if (ioctl(t.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resizeterm(ws.ws_row, ws.ws_col);
  ForgetTerminal(t.writer);
}

// Takes in everything that has arrived; true when a key, a mouse event or a
// resize came in.
bool TakeInput(TerminalFrontend& t, Console& con) {
  bool got = false;
  int signals = TakeSignals();
  if (signals & kSignalEnd) {
    // Here, outside the signal handler, the program may still write files.
    if (con.onEnd) {
      std::function<void()> last;
      last.swap(con.onEnd);
      last();
    }
    EndBySignal();
  }
  if (signals & kSignalContinued) {
    ResumeTerminal(t);
    got = true;
  }
  if (signals & (kSignalResized | kSignalContinued)) {  // the size may have changed while stopped
    TakeResize(t);
    got = true;
  }
  for (;;) {
    int ch = wgetch(stdscr);
    if (ch == ERR) break;
    if (ch == KEY_RESIZE) {
      ForgetTerminal(t.writer);
      got = true;
      continue;
    }
    if (ch >= 0 && ch < 256) {
      char byte = static_cast<char>(ch);
      DecoderFeed(t.decoder, std::string_view(&byte, 1));
      t.lastByteMs = MonotonicMs();
      continue;
    }
    // A key ncurses decoded: whatever bytes came before it are complete.
    DeliverDecoded(t, con, true, got);
    for (const CursesKey& k : t.keyMap) {
      if (k.curses == ch) {
        FeedKey(con, k.code, k.shift);
        got = true;
        break;
      }
    }
  }
  DeliverDecoded(t, con, MonotonicMs() - t.lastByteMs >= kEscWaitMs, got);
  return got;
}

int64_t TickStartMs(const TerminalFrontend& t, uint32_t tick) {
  return t.startMs + (static_cast<int64_t>(tick) * 10000 + 181) / 182;
}

}  // namespace

void BuildKeyMap(TerminalFrontend& t) {
  t.keyMap.clear();
  AddKey(t, KEY_BACKSPACE, 14, 0);
  AddKey(t, KEY_ENTER, 28, 0);
  for (const FixedKey& k : kFixedKeys) AddKey(t, k.curses, k.scan, k.mask);
  for (int block = 0; block < 5; ++block)
    for (int f = 0; f < 12; ++f) AddKey(t, KEY_F(block * 12 + f + 1), kFunctionScans[f], kFunctionBlocks[block]);
  // The keys of extended capabilities get their ncurses codes at run time:
  // each such code is known by its capability's name.
  for (int code = KEY_MAX + 1; code <= KEY_MAX + kExtendedCodes; ++code) {
    const char* name = keyname(code);
    if (name != nullptr) AddExtendedKey(t, code, name);
  }
  // An extended name whose string is also a standard key's (rxvt's kEND5 is
  // its kel) got that key's code instead: look the strings up as well.
  for (const ExtendedKey& k : kExtendedKeys) {
    for (int digit = 2; digit <= 8; ++digit) {
      std::string name = std::string(k.name) + static_cast<char>('0' + digit);
      const char* seq = tigetstr(name.c_str());
      if (seq == nullptr || seq == reinterpret_cast<const char*>(-1)) continue;
      int code = key_defined(seq);
      if (code > 0 && code <= KEY_MAX) AddExtendedKey(t, code, name);
    }
  }
  // Mouse reports are read by the decoder, not by ncurses.
  keyok(KEY_MOUSE, FALSE);
}

void TerminalFrontend::Wait(Console& con, WaitMode mode, uint32_t untilTick) {
  DeferEndSignals(static_cast<bool>(con.onEnd));
  for (;;) {
    if (TakeInput(*this, con) || mode == WaitMode::kPoll) return;
    int64_t now = MonotonicMs();
    int64_t timeout = -1;
    if (mode == WaitMode::kUntilTick) {
      timeout = TickStartMs(*this, untilTick) - now;
      if (timeout <= 0) return;
    }
    if (DecoderHasPending(decoder)) {
      int64_t esc = std::max<int64_t>(0, lastByteMs + kEscWaitMs - now);
      timeout = timeout < 0 ? esc : std::min(timeout, esc);
    }
    pollfd fds[2] = {{inFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    int n = poll(fds, wakeFd >= 0 ? 2 : 1, static_cast<int>(std::min<int64_t>(timeout, 1 << 30)));
    if (n < 0 && errno != EINTR) return;
    if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[0].revents & POLLIN)) {
      raise(SIGHUP);  // the terminal has gone: end as a hangup would, never spin on it
      return;
    }
  }
}

uint32_t TerminalFrontend::Ticks() {
  return static_cast<uint32_t>((MonotonicMs() - startMs) * 182 / 10000);
}
