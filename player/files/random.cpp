/*
 * Draws and reseeds all work on the one gRandom, so a reseed restarts the sequence for every
 * caller of randomNumber.
 */
#include "player/files/random.h"

#include <ctime>

namespace {
TRandomGenerator gRandom;
TSecondsClock gSeedClock = nullptr;
}  // namespace

int randomNumber() { return gRandom.next(); }

void seedRandom(uint32_t seed) { gRandom.seed(seed); }

void seedRandomFromClock() {
  const int64_t seconds = gSeedClock ? gSeedClock() : static_cast<int64_t>(std::time(nullptr));
  // Only the low 32 bits of the seconds become the seed.
  gRandom.seed(static_cast<uint32_t>(seconds));
}

void resetRandomForTests() { gRandom.seed(1); }

void setRandomSeedClockForTests(TSecondsClock clock) { gSeedClock = clock; }
