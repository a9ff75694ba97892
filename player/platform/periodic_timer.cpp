#include "player/platform/periodic_timer.h"

namespace platform {

PeriodicTimer::~PeriodicTimer() {
  kill();
  if (mThread.joinable()) mThread.join();
}

bool PeriodicTimer::start(int periodMilliseconds, std::function<void()> callback) {
  if (periodMilliseconds <= 0 || mThread.joinable()) return false;
  mCallback = std::move(callback);
  mKilled = false;
  mRunning = true;
  mThread = std::thread(&PeriodicTimer::loop, this, std::chrono::milliseconds(periodMilliseconds));
  return true;
}

void PeriodicTimer::kill() {
  {
    std::lock_guard<std::mutex> lock(mLock);
    mKilled = true;
  }
  mRunning = false;
  mWake.notify_all();
}

void PeriodicTimer::loop(std::chrono::milliseconds period) {
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now() + period;
  while (true) {
    {
      std::unique_lock<std::mutex> lock(mLock);
      const Clock::time_point began = Clock::now();
      // The wait ends early only when the timer is killed.
      if (mWake.wait_until(lock, next, [this] { return mKilled; })) return;
      next += scheduleShiftAfterStall(began, next, Clock::now());
    }
    mCallback();
    // Ticks a stall has held up follow at once, so that the count of ticks
    // keeps to the time passed, as a video's frames must keep to its sound.
    next += period;
  }
}

}  // namespace platform
