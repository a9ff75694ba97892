#pragma once
#include <cstdint>

// The C runtime's rand() as the original game data expects it: a linear
// congruential generator giving 15-bit numbers.
constexpr int kRandomMax = 0x7FFF;

class TRandomGenerator {
 public:
  explicit TRandomGenerator(uint32_t seed = 1) : mState(seed) {}

  void seed(uint32_t seed) { mState = seed; }
  // 0 to kRandomMax.
  int next() {
    mState = mState * 214013u + 2531011u;
    return static_cast<int>((mState >> 16) & kRandomMax);
  }

 private:
  uint32_t mState;
};

// The player's one shared generator: what the game's scripts and values
// draw from.  Starts as the C runtime does, seeded with 1.
int randomNumber();
void seedRandom(uint32_t seed);
// Seeds it with the wall clock's seconds, as a new game does, so that every
// session draws other numbers.
void seedRandomFromClock();
void resetRandomForTests();

// The seconds seedRandomFromClock reads; nullptr goes back to the wall
// clock.  Tests make documents at the times they choose.
using TSecondsClock = int64_t (*)();
void setRandomSeedClockForTests(TSecondsClock clock);
