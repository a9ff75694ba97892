#pragma once
#include <condition_variable>
#include <mutex>

// An event that stays signalled once set, until it is reset; any thread may
// set it or wait for it.
namespace platform {

class ManualResetEvent {
 public:
  void set();
  void reset();
  bool isSet() const;
  // True when the event is signalled within the time.
  bool wait(int timeoutMilliseconds);

 private:
  mutable std::mutex mLock;
  std::condition_variable mSignalled;
  bool mSet = false;
};

}  // namespace platform
