#pragma once
#include "player/files/stopwatch.h"

// The schedule of a particle simulation: fixed steps of 25 ms, the time
// not yet simulated carried from frame to frame.  A frame runs at most
// kMaxStepsPerFrame steps; time beyond them is dropped, so that a long
// pause (a slow frame, an object shown late) never runs thousands of
// steps at once.
class TParticleStepClock {
 public:
  static constexpr int kStepMilliseconds = 25;
  static constexpr int kMaxStepsPerFrame = 8;

  // Nothing is due until the next 25 ms have passed.
  void restart();
  // The steps the frame runs now: one when at least 25 ms have passed,
  // then another while more than 25 ms remain; the rest is carried.
  int takeSteps();
  int totalSteps() const { return mTotalSteps; }

 private:
  TStopwatch mClock;
  int mTotalSteps = 0;
};
