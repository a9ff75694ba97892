/*
 * Checks TStopwatch against a clock the tests set by hand through gNow; the fixture installs
 * fakeClock for each test and takes it out again afterwards.
 */
#include "player/files/stopwatch.h"

#include <gtest/gtest.h>

#include "player/platform/clock.h"

namespace {
uint32_t gNow = 0;
uint32_t fakeClock() { return gNow; }

class StopwatchTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::setClockSource(fakeClock); }
  void TearDown() override { platform::setClockSource(nullptr); }
};
}  // namespace

TEST_F(StopwatchTest, ElapsedRunsAcrossTheClocksWrap) {
  gNow = 0xFFFFFFFFu - 295;  // 296 ms before the wrap
  TStopwatch watch;
  gNow = 300;
  // In 32 bits 300 - (2^32 - 296) wraps to 300 + 296 = 596.
  EXPECT_EQ(watch.elapsed(), 596);
  EXPECT_EQ(watch.startTime(), 0xFFFFFFFFu - 295);
}

TEST_F(StopwatchTest, AnOffsetLeavesAPauseOutOfTheInterval) {
  gNow = 1000;
  TStopwatch watch;
  watch.restart();
  watch.addOffset(500);
  EXPECT_EQ(watch.elapsed(), -500);
  gNow = 1700;
  EXPECT_EQ(watch.elapsed(), 200);
  // The offsets add up to 500 - 1200 = -700, so 1700 - 1000 + 700 = 1400.
  watch.addOffset(-1200);
  EXPECT_EQ(watch.elapsed(), 1400);
}

TEST_F(StopwatchTest, CopiesCarryStartAndFlag) {
  gNow = 50;
  TStopwatch watch;
  watch.setFlag(true);
  const TStopwatch copy = watch;
  gNow = 80;
  EXPECT_EQ(copy.elapsed(), 30);
  EXPECT_TRUE(copy.flag());
  EXPECT_EQ(watch.restart(), 80);
}
