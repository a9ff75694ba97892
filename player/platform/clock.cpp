/*
 * Answers time queries from an installed source function, or else from the system's monotonic
 * clock, computed in 64 bits and cut to the low 32 so it wraps.
 */
#include "player/platform/clock.h"

#include <ctime>

namespace platform {
namespace {
ClockSource gClockSource = nullptr;

uint32_t monotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}
}  // namespace

uint32_t milliseconds() { return gClockSource ? gClockSource() : monotonicMilliseconds(); }

void setClockSource(ClockSource source) { gClockSource = source; }

}  // namespace platform
