#pragma once
#include <cstdint>

// Millisecond stopwatch on the multimedia clock.  Only the low 32 bits of
// the start time take part in elapsed(), so intervals stay right across the
// clock's wrap; addOffset moves the start into the future to leave a pause
// out of an interval.
class TStopwatch {
 public:
  TStopwatch();
  virtual ~TStopwatch() = default;
  TStopwatch(const TStopwatch&) = default;
  TStopwatch& operator=(const TStopwatch&) = default;

  int64_t restart();
  int elapsed() const;
  void addOffset(int64_t milliseconds);

  int64_t startTime() const { return mStart; }
  void setStartTime(int64_t start) { mStart = start; }
  bool flag() const { return mFlag; }
  void setFlag(bool flag) { mFlag = flag; }

 private:
  int64_t mStart;
  bool mFlag = false;
};
