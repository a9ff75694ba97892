/*
 * Converts elapsed time into the fixed simulation steps that a frame has to run.
 */
#include "player/scene/particle_step_clock.h"

void TParticleStepClock::restart() { mClock.restart(); }

int TParticleStepClock::takeSteps() {
  int remaining = mClock.elapsed();
  if (remaining < kStepMilliseconds) return 0;
  int steps = 1;
  remaining -= kStepMilliseconds;
  // After 60 ms this gives 2 steps and carries 10; after exactly 50 it gives 1 and carries 25.
  while (remaining > kStepMilliseconds && steps < kMaxStepsPerFrame) {
    ++steps;
    remaining -= kStepMilliseconds;
  }
  // Time beyond the frame's cap is not simulated.
  if (remaining > kStepMilliseconds) remaining = 0;
  mClock.restart();
  mClock.addOffset(-remaining);
  mTotalSteps += steps;
  return steps;
}
