#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A periodic timer on a thread of its own, as a multimedia timer: the
// callback runs every period, measured from the start so that late ticks
// do not make the timer drift; ticks missed while a callback was held up
// are run back to back.  The callback may kill the timer itself;
// the thread is joined by the destructor (never from the callback).
namespace platform {

class PeriodicTimer {
 public:
  PeriodicTimer() = default;
  ~PeriodicTimer();
  PeriodicTimer(const PeriodicTimer&) = delete;
  PeriodicTimer& operator=(const PeriodicTimer&) = delete;

  // False when the period is not positive or a timer already runs.
  bool start(int periodMilliseconds, std::function<void()> callback);
  // No tick starts after this returns (one that runs goes on to its end).
  // Any thread, the callback's too.
  void kill();
  bool running() const { return mRunning.load(); }

 private:
  void loop(std::chrono::milliseconds period);

  std::function<void()> mCallback;
  std::atomic<bool> mRunning{false};
  std::mutex mLock;
  std::condition_variable mWake;
  bool mKilled = false;
  std::thread mThread;
};

}  // namespace platform
