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

// Past this much waiting output the relay stops reading the shell until the
// emulator has taken it, so that a flood cannot take all memory and the
// emulated screen is never far behind the terminal.
constexpr size_t kFeederMost = 2u << 20;
// A flood comes from the shell a few KB at a time. The worker gathers the
// pieces for a moment before it emulates them, so that they are cut as one
// run of text: the screen's last lines then go through the emulator once,
// not once for every piece.
constexpr size_t kFeederGather = 64u << 10;
constexpr int kFeederGatherMs = 2;
// After this much output, and once none has come for a moment, the memory
// it took is given back.
constexpr size_t kFeederTrimAfter = 1u << 20;
constexpr int kFeederQuietMs = 200;

struct EmulatorFeeder {
  ScreenEmulator* emu = nullptr;
  std::thread worker;
  std::mutex lock;
  std::condition_variable wake;   // work has come, or the feeder stops
  std::condition_variable caught;  // all of it has been emulated
  std::string queue;
  bool busy = false;
  bool stop = false;
  int draining = 0;  // callers of FeederDrain waiting: no gathering then
  int roomFd = -1;  // readable once the emulator has taken a full queue
};

void FeederStart(EmulatorFeeder& feeder, ScreenEmulator& emu);
// Hands bytes over; never waits.
void FeederPush(EmulatorFeeder& feeder, const char* bytes, size_t length);
// Returns once everything handed over has been emulated.
void FeederDrain(EmulatorFeeder& feeder);
// True while the queue is full: hand nothing more over until roomFd is readable.
bool FeederFull(EmulatorFeeder& feeder);
// Empties roomFd after it polled readable.
void FeederTakeRoom(EmulatorFeeder& feeder);
void FeederStop(EmulatorFeeder& feeder);
