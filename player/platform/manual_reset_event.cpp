/*
 * Keeps a flag under a mutex and wakes every waiter when it is set; only reset lowers it.
 */
#include "player/platform/manual_reset_event.h"

#include <chrono>

namespace platform {

void ManualResetEvent::set() {
  {
    std::lock_guard<std::mutex> lock(mLock);
    mSet = true;
  }
  mSignalled.notify_all();
}

void ManualResetEvent::reset() {
  std::lock_guard<std::mutex> lock(mLock);
  mSet = false;
}

bool ManualResetEvent::isSet() const {
  std::lock_guard<std::mutex> lock(mLock);
  return mSet;
}

bool ManualResetEvent::wait(int timeoutMilliseconds) {
  std::unique_lock<std::mutex> lock(mLock);
  // The predicate absorbs spurious wakeups and lets a wait begun after set return at once.
  return mSignalled.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), [this] { return mSet; });
}

}  // namespace platform
