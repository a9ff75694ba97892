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
// are run back to back.  Ticks missed while the whole process stood still
// (see scheduleShiftAfterStall) are dropped and the count goes on from
// then.  The callback may kill the timer itself; the thread is joined by
// the destructor (never from the callback).
namespace platform {

// A thread that waits for a time and wakes this much later was not run at
// all meanwhile: the process was stopped (a suspend, Ctrl-Z, a debugger),
// and with it the sound it plays.  Shorter delays are a busy machine's.
inline constexpr std::chrono::milliseconds kProcessStallLimit{250};

// How much later a schedule is to run after a wait for deadline that began
// at began and ended at woke: the whole delay after a stall of the process,
// so that a picture paced by it stays with its sound, which stood still
// too; otherwise nothing, so that a thread that made itself late (a lock
// held, a slow frame) catches up.
inline std::chrono::steady_clock::duration scheduleShiftAfterStall(std::chrono::steady_clock::time_point began,
                                                                   std::chrono::steady_clock::time_point deadline,
                                                                   std::chrono::steady_clock::time_point woke) {
  if (began >= deadline || woke - deadline <= kProcessStallLimit) return {};
  return woke - deadline;
}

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
