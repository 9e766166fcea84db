// The emulator works on its own thread, so that relaying the shell's output
// never waits for it: the relay hands the bytes over and goes on. Whoever
// reads the emulated screen first waits until it has caught up.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "resident/screen_emulator.h"

struct EmulatorFeeder {
  ScreenEmulator* emu = nullptr;
  std::thread worker;
  std::mutex lock;
  std::condition_variable wake;   // work has come, or the feeder stops
  std::condition_variable caught;  // all of it has been emulated
  std::string queue;
  bool busy = false;
  bool stop = false;
};

void FeederStart(EmulatorFeeder& feeder, ScreenEmulator& emu);
// Hands bytes over; waits only when far too much is still waiting.
void FeederPush(EmulatorFeeder& feeder, const char* bytes, size_t length);
// Returns once everything handed over has been emulated.
void FeederDrain(EmulatorFeeder& feeder);
// How many bytes are still waiting to be emulated.
size_t FeederWaiting(EmulatorFeeder& feeder);
void FeederStop(EmulatorFeeder& feeder);
