#include "player/media/sound_levels.h"

#include <algorithm>
#include <cstdint>

// Both are worked out in 64 bits before the clamp: a script may hand over
// any int, and one beyond the range must saturate, not wrap round.
int volumeToAttenuation(int volume) {
  const int64_t v = volume < 0 ? 100 : volume;
  return static_cast<int>(std::clamp<int64_t>((v - 100) * 35, -3500, 0));
}

int panToBalance(int pan) { return static_cast<int>(std::clamp<int64_t>(int64_t{pan} * 100, -10000, 10000)); }
