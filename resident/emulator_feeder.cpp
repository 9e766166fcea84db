/*
 * Feeds the screen emulator from a worker thread through a queue of bytes. A push appends under
 * the lock; the worker swaps the whole queue out and emulates it unlocked, so pushing never waits
 * for emulation. A drain waits until the queue is empty and the worker idle, and only then, with
 * no push since, does the emulator stand still to be read. A batch that had reached the full mark
 * signals roomFd as it is taken, which lets a paused relay go on.
 */
#include "resident/emulator_feeder.h"

#include <malloc.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

namespace {

void Work(EmulatorFeeder& feeder) {
  std::string bytes;
  std::unique_lock<std::mutex> guard(feeder.lock);
  size_t sinceTrim = 0;  // bytes emulated since memory was last given back
  for (;;) {
    // Once output has stopped for a moment after a flood, its buffers'
    // memory goes back to the system.
    if (sinceTrim >= kFeederTrimAfter &&
        !feeder.wake.wait_for(guard, std::chrono::milliseconds(kFeederQuietMs),
                              [&] { return feeder.stop || !feeder.queue.empty(); })) {
      std::string().swap(bytes);
      std::string().swap(feeder.queue);
      malloc_trim(0);
      sinceTrim = 0;
    }
    feeder.wake.wait(guard, [&] { return feeder.stop || !feeder.queue.empty(); });
    // A drain or a stop ends the gathering early, so neither waits out the delay.
    feeder.wake.wait_for(guard, std::chrono::milliseconds(kFeederGatherMs), [&] {
      return feeder.stop || feeder.draining > 0 || feeder.queue.size() >= kFeederGather;
    });
    // Stopping ends the loop only with the queue empty: bytes pushed before FeederStop are still
    // emulated.
    if (feeder.queue.empty() && feeder.stop) return;
    bytes.clear();
    // The swap keeps the lock short and hands the emptied buffer back for the next pushes.
    bytes.swap(feeder.queue);
    bool wasFull = bytes.size() >= kFeederMost;
    // Set under the same lock as the swap; otherwise a drain could find the queue empty with these
    // bytes not yet emulated.
    feeder.busy = true;
    guard.unlock();
    if (wasFull) {
      uint64_t one = 1;
      ssize_t ignored = write(feeder.roomFd, &one, sizeof one);
      (void)ignored;
    }
    EmulatorFeed(*feeder.emu, bytes.data(), bytes.size());
    guard.lock();
    feeder.busy = false;
    sinceTrim += bytes.size();
    if (feeder.queue.empty()) feeder.caught.notify_all();
  }
}

}  // namespace

void FeederStart(EmulatorFeeder& feeder, ScreenEmulator& emu) {
  feeder.emu = &emu;
  feeder.stop = false;
  // Non-blocking, so FeederTakeRoom returns at once even when nothing was signalled.
  feeder.roomFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  feeder.worker = std::thread(Work, std::ref(feeder));
}

void FeederPush(EmulatorFeeder& feeder, const char* bytes, size_t length) {
  if (length == 0) return;
  std::unique_lock<std::mutex> guard(feeder.lock);
  size_t before = feeder.queue.size();
  feeder.queue.append(bytes, length);
  guard.unlock();
  // A worker that is busy looks at the queue again before it sleeps; one
  // gathering is woken when it has gathered enough.
  if (before == 0 || (before < kFeederGather && before + length >= kFeederGather)) feeder.wake.notify_one();
}

void FeederDrain(EmulatorFeeder& feeder) {
  std::unique_lock<std::mutex> guard(feeder.lock);
  ++feeder.draining;
  feeder.wake.notify_one();
  feeder.caught.wait(guard, [&] { return feeder.queue.empty() && !feeder.busy; });
  --feeder.draining;
}

bool FeederFull(EmulatorFeeder& feeder) {
  std::lock_guard<std::mutex> guard(feeder.lock);
  return feeder.queue.size() >= kFeederMost;
}

void FeederTakeRoom(EmulatorFeeder& feeder) {
  uint64_t count = 0;
  ssize_t ignored = read(feeder.roomFd, &count, sizeof count);
  (void)ignored;
}

void FeederStop(EmulatorFeeder& feeder) {
  {
    std::lock_guard<std::mutex> guard(feeder.lock);
    feeder.stop = true;
  }
  feeder.wake.notify_one();
  if (feeder.worker.joinable()) feeder.worker.join();
  if (feeder.roomFd >= 0) close(feeder.roomFd);
  feeder.roomFd = -1;
}
