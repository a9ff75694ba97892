#include "player/media/sound_levels.h"

#include <algorithm>

int volumeToAttenuation(int volume) {
  const int v = volume < 0 ? 100 : volume;
  return std::clamp((v - 100) * 35, -3500, 0);
}

int panToBalance(int pan) { return std::clamp(pan * 100, -10000, 10000); }
