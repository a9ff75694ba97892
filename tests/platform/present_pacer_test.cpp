#include "player/platform/present_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  Clock::time_point shown{};  // when the last swap came back
  SyncedDriver(int hertz, int assumedHertz)
      : refresh(platform::refreshPeriod(hertz)), assumed(platform::refreshPeriod(assumedHertz)) {}

  // A frame drawn in `drawing`, its swap back at the refresh after that.
  void frame(Clock::duration drawing) {
    const Clock::time_point drawn = presents.now + drawing;
    shown = Clock::time_point{} + ((drawn.time_since_epoch() / refresh) + 1) * refresh;
    presents.now = shown;
    presents.pacer.presented(assumed, shown - drawn);
  }
};

// A driver without vertical sync that draws each frame in `swap`: in the
// swap on the presenting thread, keeping it busy; in the swap on threads
// of its own, keeping the presenting thread waiting all that time; or on
// threads of its own after the swap, whose next swap waits until they are
// done, so that it absorbs a short delay of the next frame.
enum class Draws { OnThePresentingThread, OnThreadsOfItsOwn, AfterTheSwap };
struct DrawingDriver {
  PacedPresents presents;
  Clock::duration swap;
  Draws draws;
  Clock::time_point shown{};
  Clock::time_point drawn{};  // when the frame before is drawn

  void frame(Clock::duration drawing) {
    presents.now += drawing;
    const Clock::time_point called = presents.now;
    if (draws == Draws::AfterTheSwap) {
      presents.now = std::max(called, drawn);
      drawn = presents.now + swap;
    } else {
      presents.now += swap;
    }
    shown = presents.now;
    presents.pacer.presented(kPeriod, draws == Draws::OnThePresentingThread ? Clock::duration::zero() : shown - called);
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

TEST(PresentPacerTest, EachDriverKeepsItsDisplaysPaceOrIsHeldToTheRefresh) {
  // Frames drawn in next to no time or in a seventh of a 144 Hz refresh,
  // waits that end on time or late: after a held frame the swap may find
  // the refresh near, so the swaps that wait come in short runs.
  for (const Clock::duration drawing : {Clock::duration(microseconds(300)), Clock::duration(milliseconds(1))}) {
    for (const Clock::duration late : {Clock::duration::zero(), Clock::duration(microseconds(500))}) {
      const std::string how =
          ", drawn in " + std::to_string(drawing.count()) + " ns, waits " + std::to_string(late.count()) + " ns late";
      // Synced drivers keep their display's rate, though it is not known:
      // a frame is shown at the refresh after it was drawn.
      struct Synced {
        int hertz;
        int assumedHertz;
      };
      for (const Synced c : {Synced{144, 0}, Synced{240, 0}, Synced{120, 0}, Synced{75, 0}, Synced{144, 60},
                             Synced{60, 0}}) {
        SyncedDriver driver(c.hertz, c.assumedHertz);
        driver.presents.late = late;
        // The pacer learns from the first frames how the driver paces.
        for (int i = 0; i < 120; ++i) driver.frame(drawing);
        const Clock::time_point start = driver.shown;
        constexpr int kFrames = 300;
        for (int i = 0; i < kFrames; ++i) driver.frame(drawing);
        // Now and then the pacer starts a frame late to see that the driver
        // still keeps its pace, and that frame misses a refresh: a frame in
        // a hundred at most.
        EXPECT_GE(driver.shown - start, kFrames * driver.refresh) << "synced to " << c.hertz << " Hz" << how;
        EXPECT_LE(driver.shown - start, (kFrames + kFrames / 100) * driver.refresh)
            << "synced to " << c.hertz << " Hz" << how;
      }
      // Drivers without vertical sync are held to the refresh: one that
      // hands swaps back at once, and ones that draw a quarter or half of a
      // refresh, on threads of their own or on the presenting thread.  The pacer lets a frame through early now and then, to see
      // whether the driver keeps a pace of its own.
      struct Drawing {
        std::string name;
        Clock::duration swap;
        Draws draws;
      };
      for (const Drawing& c : {Drawing{"swapping at once", Clock::duration::zero(), Draws::OnThePresentingThread},
                               Drawing{"drawing on threads of its own", kPeriod / 4, Draws::OnThreadsOfItsOwn},
                               Drawing{"drawing on the presenting thread", kPeriod / 4, Draws::OnThePresentingThread},
                               Drawing{"drawing after the swap", kPeriod / 4, Draws::AfterTheSwap},
                               Drawing{"drawing after the swap for half a period", kPeriod / 2, Draws::AfterTheSwap}}) {
        // Also with a longer drawing before the swap, for which a frame
        // started into a refresh may come back at its end by chance.
        for (const Clock::duration longer : {Clock::duration::zero(), Clock::duration(microseconds(1300))}) {
          DrawingDriver driver{{}, c.swap, c.draws};
          driver.presents.late = late;
          for (int i = 0; i < 60; ++i) driver.frame(drawing + longer);
          const Clock::time_point start = driver.shown;
          constexpr int kFrames = 300;
          for (int i = 0; i < kFrames; ++i) driver.frame(drawing + longer);
          const double rate = kFrames / std::chrono::duration<double>(driver.shown - start).count();
          EXPECT_GE(rate, 59.0) << c.name << how << ", " << longer.count() << " ns longer";
          EXPECT_LE(rate, 61.0) << c.name << how << ", " << longer.count() << " ns longer";
        }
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
  Clock::time_point last = driver.shown;
  driver.frame(microseconds(300));
  ASSERT_EQ(driver.shown - last, driver.refresh);
  // The window moved to a display whose driver hands swaps back at once.
  const size_t held = driver.presents.deadlines.size();
  last = driver.presents.now;
  driver.presents.frame(milliseconds(1), driver.assumed);
  ASSERT_EQ(driver.presents.deadlines.size(), held + 1);
  EXPECT_EQ(driver.presents.deadlines.back(), last + driver.assumed);
  driver.presents.frame(milliseconds(1), driver.assumed);
  EXPECT_EQ(driver.presents.deadlines.size(), held + 2);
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
