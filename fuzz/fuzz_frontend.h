// A headless front end for fuzz targets: it hands over the scripted keys,
// then Esc for as long as the program waits, and calls a program that never
// stops waiting a finding.
#pragma once

#include <cstdlib>

#include "common/headless_frontend.h"

struct FuzzFrontend : HeadlessFrontend {
  using HeadlessFrontend::HeadlessFrontend;
  int idle = 0;
  void Wait(Console& con, WaitMode mode, uint32_t untilTick) override {
    if (mode != WaitMode::kPoll && script.empty()) {
      if (++idle > 2000) std::abort();  // Esc after Esc and it still waits
      Key(kKeyEsc);
    }
    HeadlessFrontend::Wait(con, mode, untilTick);
  }
};

// The keys a reader or an author presses most, for scripts made of bytes.
inline int FuzzKey(uint8_t b) {
  static const int kKeys[] = {kKeyEsc, kKeyEnter, 9, -15 /* Shift+Tab */, -72, -80, -75, -77,
                              -73, -81, -71, -79, kKeyF1, ' ', 'a', 8};
  return kKeys[b % (sizeof kKeys / sizeof kKeys[0])];
}
