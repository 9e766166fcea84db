#include "resident/emulator_feeder.h"

namespace {

// Past this much waiting output the relay waits for the emulator, so that a
// flood cannot take all memory; below it the relay runs at the terminal's
// speed even where the emulator is slower.
constexpr size_t kMostWaiting = 32u << 20;

void Work(EmulatorFeeder& feeder) {
  std::string bytes;
  std::unique_lock<std::mutex> guard(feeder.lock);
  for (;;) {
    feeder.wake.wait(guard, [&] { return feeder.stop || !feeder.queue.empty(); });
    if (feeder.queue.empty() && feeder.stop) return;
    bytes.clear();
    bytes.swap(feeder.queue);
    feeder.busy = true;
    guard.unlock();
    feeder.caught.notify_all();  // room again for a relay waiting to push
    EmulatorFeed(*feeder.emu, bytes.data(), bytes.size());
    if (bytes.capacity() > (1u << 20)) std::string().swap(bytes);  // a flood's memory goes back
    guard.lock();
    feeder.busy = false;
    if (feeder.queue.empty()) feeder.caught.notify_all();
  }
}

}  // namespace

void FeederStart(EmulatorFeeder& feeder, ScreenEmulator& emu) {
  feeder.emu = &emu;
  feeder.stop = false;
  feeder.worker = std::thread(Work, std::ref(feeder));
}

void FeederPush(EmulatorFeeder& feeder, const char* bytes, size_t length) {
  std::unique_lock<std::mutex> guard(feeder.lock);
  feeder.caught.wait(guard, [&] { return feeder.queue.size() < kMostWaiting; });
  feeder.queue.append(bytes, length);
  guard.unlock();
  feeder.wake.notify_one();
}

void FeederDrain(EmulatorFeeder& feeder) {
  std::unique_lock<std::mutex> guard(feeder.lock);
  feeder.caught.wait(guard, [&] { return feeder.queue.empty() && !feeder.busy; });
}

size_t FeederWaiting(EmulatorFeeder& feeder) {
  std::lock_guard<std::mutex> guard(feeder.lock);
  return feeder.queue.size();
}

void FeederStop(EmulatorFeeder& feeder) {
  {
    std::lock_guard<std::mutex> guard(feeder.lock);
    feeder.stop = true;
  }
  feeder.wake.notify_one();
  if (feeder.worker.joinable()) feeder.worker.join();
}
