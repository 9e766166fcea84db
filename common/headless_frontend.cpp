/*
 * Replaces the terminal with a queue of scripted events. The building methods append at the back,
 * and each sleeping Wait takes one item from the front and turns it into a key, a mouse event, a
 * clock step or an Alt state. A test therefore queues enough input first, runs the program, then
 * reads the screen back through the display functions.
 */
#include "headless_frontend.h"

#include <cstdio>
#include <cstdlib>

void HeadlessFrontend::Key(int code, int shift) {
  ScriptItem item;
  item.kind = ScriptItem::kKey;
  item.code = code;
  item.shift = shift;
  script.push_back(item);
}

// The loop variable is unsigned so that bytes from 128 up become codes 128 to 255, not negative
// ones.
void HeadlessFrontend::Type(const std::string& text) {
  for (unsigned char ch : text) Key(ch);
}

void HeadlessFrontend::Mouse(int row, int col, int buttons) {
  ScriptItem item;
  item.kind = ScriptItem::kMouse;
  item.row = row;
  item.col = col;
  item.buttons = buttons;
  script.push_back(item);
}

void HeadlessFrontend::Click(int row, int col, int button) {
  Mouse(row, col, button);
  Mouse(row, col, 0);
}

void HeadlessFrontend::Ticks(int n) {
  ScriptItem item;
  item.kind = ScriptItem::kTicks;
  item.code = n;
  script.push_back(item);
}

void HeadlessFrontend::Alt(bool down) {
  ScriptItem item;
  item.kind = ScriptItem::kAlt;
  item.code = down ? 1 : 0;
  script.push_back(item);
}

void HeadlessFrontend::Present(Console&) { ++presents; }

// The tick limit is ignored: a timed wait ends after one item, even if the clock has not moved.
void HeadlessFrontend::Wait(Console& con, WaitMode mode, uint32_t) {
  // Polling never sees scripted input: it arrives only while the program
  // sleeps, which keeps every run the same.
  if (mode == WaitMode::kPoll) return;
  ++waits;
  // Returning here could leave the program waiting forever, so the test stops with a message.
  if (script.empty()) {
    std::fprintf(stderr, "headless front end: the program waits but the script is done\n");
    std::abort();
  }
  ScriptItem item = script.front();
  script.pop_front();
  switch (item.kind) {
    case ScriptItem::kKey:
      FeedKey(con, item.code, item.shift);
      break;
    case ScriptItem::kMouse:
      FeedMouse(con, item.row, item.col, item.buttons);
      break;
    case ScriptItem::kTicks:
      clock += static_cast<uint32_t>(item.code);
      break;
    case ScriptItem::kAlt:
      con.altDown = item.code != 0;
      break;
  }
}

std::string DisplayText(const Console& con, int row, int col, int length) {
  std::string text(static_cast<size_t>(length > 0 ? length : 0), ' ');
  ReadScreenText(con, row, col, text);
  return text;
}

std::string DisplayRowText(const Console& con, int row) {
  return DisplayText(con, row, 1, con.cols);
}
