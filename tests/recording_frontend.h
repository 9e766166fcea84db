// A headless front end that keeps a copy of the display each time the
// program waits, so that what a dialog showed can be checked afterwards.
#pragma once

#include <string>
#include <vector>

#include "common/headless_frontend.h"

struct RecordingFrontend : HeadlessFrontend {
  using HeadlessFrontend::HeadlessFrontend;
  std::vector<CellBuffer> frames;
  std::vector<CursorState> cursors;  // the text cursor of each frame
  void Present(Console& con) override {
    frames.push_back(con.cells);
    cursors.push_back(con.cursor);
    HeadlessFrontend::Present(con);
  }
  // How the program waited, polls left out.
  std::vector<WaitMode> modes;
  void Wait(Console& con, WaitMode mode, uint32_t untilTick) override {
    if (mode != WaitMode::kPoll) modes.push_back(mode);
    HeadlessFrontend::Wait(con, mode, untilTick);
  }
  // The display and cursor of the latest frame, as a console to read with
  // CellAt and DisplayText.
  Console Shown() const {
    Console c;
    if (frames.empty()) return c;
    c.cells = frames.back();
    c.cols = 80;
    c.rows = static_cast<int>(c.cells.size() / 80);
    c.cursor = cursors.back();
    return c;
  }
  bool CursorHiddenAtSomeFrame() const {
    for (const CursorState& c : cursors)
      if (!c.visible) return true;
    return false;
  }
};

// Hands a click over whole at one wait, its press and release together, as a
// terminal can when the program was busy.
struct CoalescingFrontend : RecordingFrontend {
  using RecordingFrontend::RecordingFrontend;
  void Wait(Console& c, WaitMode mode, uint32_t untilTick) override {
    if (mode != WaitMode::kPoll && script.size() >= 2 && script[0].kind == ScriptItem::kMouse &&
        script[0].buttons != 0 && script[1].kind == ScriptItem::kMouse && script[1].buttons == 0) {
      FeedMouse(c, script[0].row, script[0].col, script[0].buttons);
      script.pop_front();
    }
    RecordingFrontend::Wait(c, mode, untilTick);
  }
};

inline int FrameChar(const CellBuffer& frame, int row, int col) {
  return CellChar(frame[static_cast<size_t>(row - 1) * 80 + (col - 1)]);
}
inline int FrameAttr(const CellBuffer& frame, int row, int col) {
  return CellAttr(frame[static_cast<size_t>(row - 1) * 80 + (col - 1)]);
}
inline std::string FrameText(const CellBuffer& frame, int row, int col, int length) {
  std::string s;
  for (int i = 0; i < length; ++i) s += static_cast<char>(FrameChar(frame, row, col + i));
  return s;
}
// True when some recorded frame shows the text on the row.
inline bool AnyFrameShows(const std::vector<CellBuffer>& frames, int row,
                          const std::string& text) {
  for (const CellBuffer& f : frames)
    if (FrameText(f, row, 1, 80).find(text) != std::string::npos) return true;
  return false;
}
