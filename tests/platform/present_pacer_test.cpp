#include "player/platform/present_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using platform::PresentPacer;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using Clock = PresentPacer::Clock;

const Clock::duration kPeriod = platform::refreshPeriod(60);

// A pacer on a clock moved by hand.  Its wait moves the clock to the
// deadline and `late` beyond it, as a sleep that wakes late does.
struct PacedPresents {
  Clock::time_point now{};
  Clock::duration late{};
  std::vector<Clock::time_point> deadlines;
  PresentPacer pacer{[this] { return now; },
                     [this](Clock::time_point when) {
                       deadlines.push_back(when);
                       now = when + late;
                     }};

  // A frame drawn in `drawing`, then presented with the period.
  void frame(Clock::duration drawing, Clock::duration period = kPeriod) {
    now += drawing;
    pacer.presented(period);
  }
};

TEST(PresentPacerTest, AFrameBackSoonerThanARefreshWaitsForTheRefreshAfterTheLastPresent) {
  PacedPresents p;
  p.frame(milliseconds(5));
  const Clock::time_point first = p.now;
  p.frame(milliseconds(3));
  ASSERT_EQ(p.deadlines.size(), 1u);
  EXPECT_EQ(p.deadlines[0], first + kPeriod);
  EXPECT_EQ(p.now, first + kPeriod);
}

TEST(PresentPacerTest, OnlyFramesClearlySoonerThanTheirPeriodAreHeld) {
  struct Case {
    std::string name;
    Clock::duration drawing;  // from one present's return to the next present's
    Clock::duration period;
    bool held;
  };
  const Case cases[] = {
      {"swapped at once", microseconds(500), kPeriod, true},
      {"drawn in half a period", kPeriod / 2, kPeriod, true},
      // A driver with vertical sync, a little early now and then, or a
      // display whose rate SDL rounded down (59.94 Hz as 59).
      {"driver waited a period", kPeriod, kPeriod, false},
      {"driver a little early", kPeriod - kPeriod / 10, kPeriod, false},
      {"display faster than its rounded rate", platform::refreshPeriod(60), platform::refreshPeriod(59), false},
      {"drawing took longer than a period", kPeriod + milliseconds(4), kPeriod, false},
      {"two refreshes asked for", kPeriod, 2 * kPeriod, true},
      {"no interval asked for", microseconds(500), Clock::duration::zero(), false},
  };
  for (const Case& c : cases) {
    PacedPresents p;
    p.frame(milliseconds(1), c.period);
    const Clock::time_point first = p.now;
    p.frame(c.drawing, c.period);
    if (c.held) {
      ASSERT_EQ(p.deadlines.size(), 1u) << c.name;
      EXPECT_EQ(p.deadlines[0], first + c.period) << c.name;
    } else {
      EXPECT_TRUE(p.deadlines.empty()) << c.name;
    }
  }
}

TEST(PresentPacerTest, TheFirstPresentNeverWaits) {
  PacedPresents p;
  p.frame(microseconds(100));
  EXPECT_TRUE(p.deadlines.empty());
}

TEST(PresentPacerTest, HeldFramesKeepTheRefreshRateThoughEveryWaitEndsLate) {
  PacedPresents p;
  p.late = microseconds(700);
  p.frame(milliseconds(2));
  const Clock::time_point first = p.now;
  for (int i = 0; i < 10; ++i) p.frame(milliseconds(2));
  // Each deadline follows the one before it, not the late wake-up.
  ASSERT_EQ(p.deadlines.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p.deadlines[i], first + (i + 1) * kPeriod) << "frame " << i + 1;
}

TEST(PresentPacerTest, AfterAStallFramesArePacedFromTheLateOneWithoutABurst) {
  PacedPresents p;
  p.frame(milliseconds(2));
  p.frame(milliseconds(2));
  p.frame(milliseconds(2));
  ASSERT_EQ(p.deadlines.size(), 2u);
  p.frame(milliseconds(250));  // a screen loading its pictures
  EXPECT_EQ(p.deadlines.size(), 2u);
  const Clock::time_point late = p.now;
  p.frame(milliseconds(2));
  ASSERT_EQ(p.deadlines.size(), 3u);
  EXPECT_EQ(p.deadlines[2], late + kPeriod);
}

TEST(PresentPacerTest, ARefreshLastsOneOverTheRateAndSixtyHertzWhenTheRateIsNotKnown) {
  EXPECT_EQ(platform::refreshPeriod(50), milliseconds(20));
  EXPECT_EQ(platform::refreshPeriod(144), std::chrono::nanoseconds(6944444));
  EXPECT_EQ(platform::refreshPeriod(0), platform::refreshPeriod(60));
  EXPECT_EQ(platform::refreshPeriod(-1), platform::refreshPeriod(60));
  EXPECT_EQ(platform::refreshPeriod(60), std::chrono::nanoseconds(16666666));
}

}  // namespace
