#pragma once
#include <cstdint>

namespace platform {

// The multimedia clock: milliseconds since an arbitrary start, wrapping at
// 2^32 like the 32-bit counter game timing was written against.
uint32_t milliseconds();

// Tests drive time by hand; nullptr goes back to the real clock.
using ClockSource = uint32_t (*)();
void setClockSource(ClockSource source);

}  // namespace platform
