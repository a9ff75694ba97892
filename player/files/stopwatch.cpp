/*
 * Measures time as the clock's current reading minus a stored start, which addOffset shifts.
 */
#include "player/files/stopwatch.h"

#include "player/platform/clock.h"

TStopwatch::TStopwatch() : mStart(platform::milliseconds()) {}

int64_t TStopwatch::restart() {
  mStart = platform::milliseconds();
  return mStart;
}

int TStopwatch::elapsed() const {
  const uint32_t now = platform::milliseconds();
  // Unsigned subtraction wraps: start 0xFFFFFFF0 and now 0x10 give 32.
  return static_cast<int>(now - static_cast<uint32_t>(static_cast<uint64_t>(mStart)));
}

void TStopwatch::addOffset(int64_t milliseconds) {
  mStart = static_cast<int64_t>(static_cast<uint64_t>(mStart) + static_cast<uint64_t>(milliseconds));
}
