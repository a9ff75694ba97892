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

  // A frame drawn in `drawing`, then presented with the period after a
  // swap that waited `swapWait` of that time.
  void frame(Clock::duration drawing, Clock::duration period = kPeriod,
             Clock::duration swapWait = Clock::duration::zero()) {
    now += drawing;
    pacer.presented(period, swapWait);
  }
};

// A driver with vertical sync on a display of `hertz`: each swap waits for
// the display's next refresh.  The presents are paced as for a display of
// `assumedHertz` (0: SDL does not know the rate).
struct SyncedDriver {
  PacedPresents presents;
  Clock::duration refresh;
  Clock::duration assumed;
  SyncedDriver(int hertz, int assumedHertz)
      : refresh(platform::refreshPeriod(hertz)), assumed(platform::refreshPeriod(assumedHertz)) {}

  // A frame drawn in `drawing`, its swap back at the refresh after that.
  void frame(Clock::duration drawing) {
    const Clock::time_point drawn = presents.now + drawing;
    const Clock::time_point shown = Clock::time_point{} + ((drawn.time_since_epoch() / refresh) + 1) * refresh;
    presents.now = shown;
    presents.pacer.presented(assumed, shown - drawn);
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
    // How long the two frames' swaps kept the program waiting.
    Clock::duration firstSwapWait = Clock::duration::zero();
    Clock::duration swapWait = Clock::duration::zero();
  };
  const Clock::duration unknownRate = platform::refreshPeriod(0);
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
      // A busy machine's X server, late once.
      {"one swap stalled", milliseconds(5), unknownRate, true, Clock::duration::zero(), milliseconds(4)},
      {"the swap before stalled", milliseconds(5), unknownRate, true, milliseconds(4), Clock::duration::zero()},
      {"swaps waited less than an eighth of the period", milliseconds(3), kPeriod, true, kPeriod / 9,
       kPeriod / 9},
  };
  for (const Case& c : cases) {
    PacedPresents p;
    p.frame(milliseconds(1), c.period, c.firstSwapWait);
    const Clock::time_point first = p.now;
    p.frame(c.drawing, c.period, c.swapWait);
    if (c.held) {
      ASSERT_EQ(p.deadlines.size(), 1u) << c.name;
      EXPECT_EQ(p.deadlines[0], first + c.period) << c.name;
    } else {
      EXPECT_TRUE(p.deadlines.empty()) << c.name;
    }
  }
}

TEST(PresentPacerTest, ADriverWithVerticalSyncKeepsItsDisplaysRateThoughTheRateIsNotKnown) {
  struct Case {
    int hertz;
    int assumedHertz;
  };
  const Case cases[] = {{144, 0}, {240, 0}, {120, 0}, {75, 0}, {144, 60}, {60, 0}};
  for (const Case c : cases) {
    // Frames drawn in next to no time or in a seventh of a 144 Hz refresh,
    // waits that end on time or late: after a held frame the swap may find
    // the refresh near, so the swaps that wait come in short runs.
    for (const Clock::duration drawing : {Clock::duration(microseconds(300)), Clock::duration(milliseconds(1))}) {
      for (const Clock::duration late : {Clock::duration::zero(), Clock::duration(microseconds(500))}) {
        SyncedDriver driver(c.hertz, c.assumedHertz);
        driver.presents.late = late;
        // The pacer learns from the first frames that the swaps wait; until
        // then it holds them.
        for (int i = 0; i < 60; ++i) driver.frame(drawing);
        const size_t learning = driver.presents.deadlines.size();
        const Clock::time_point start = driver.presents.now;
        constexpr int kFrames = 30;
        for (int i = 0; i < kFrames; ++i) driver.frame(drawing);
        const std::string name = std::to_string(c.hertz) + " Hz, drawn in " + std::to_string(drawing.count()) +
                                 " ns, waits " + std::to_string(late.count()) + " ns late";
        EXPECT_EQ(driver.presents.deadlines.size(), learning) << name;
        EXPECT_EQ(driver.presents.now - start, kFrames * driver.refresh) << name;
      }
    }
  }
}

TEST(PresentPacerTest, AFewSwapsInARowStalledByABusyMachineAreHeld) {
  PacedPresents p;
  p.frame(milliseconds(1));
  for (int stalled = 1; stalled <= 3; ++stalled) {
    const Clock::time_point last = p.now;
    p.frame(milliseconds(5), kPeriod, milliseconds(4));
    ASSERT_EQ(p.deadlines.size(), static_cast<size_t>(stalled)) << stalled << " stalled in a row";
    EXPECT_EQ(p.deadlines.back(), last + kPeriod) << stalled << " stalled in a row";
  }
}

TEST(PresentPacerTest, FramesAreHeldAgainOnceTheSwapsNoLongerWait) {
  SyncedDriver driver(144, 0);
  for (int i = 0; i < 60; ++i) driver.frame(microseconds(300));
  const size_t learning = driver.presents.deadlines.size();
  driver.frame(microseconds(300));
  ASSERT_EQ(driver.presents.deadlines.size(), learning);
  // The window moved to a display whose driver hands swaps back at once.
  const Clock::time_point last = driver.presents.now;
  driver.presents.frame(milliseconds(1), driver.assumed);
  ASSERT_EQ(driver.presents.deadlines.size(), learning + 1);
  EXPECT_EQ(driver.presents.deadlines.back(), last + driver.assumed);
  driver.presents.frame(milliseconds(1), driver.assumed);
  EXPECT_EQ(driver.presents.deadlines.size(), learning + 2);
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
