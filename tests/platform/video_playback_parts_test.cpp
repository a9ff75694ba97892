// The pieces the low-level video player is built from: the sound output's
// buffer ring over the mixer, the periodic timer, the manual-reset event
// and the frame copy.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "player/platform/audio_mixer.h"
#include "player/platform/manual_reset_event.h"
#include "player/platform/periodic_timer.h"
#include "player/platform/video_frame_copy.h"
#include "player/platform/wave_output.h"

namespace {

// The buffers handed back, in order, and whether on the test's thread.
struct Returned {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<int> buffers;
  bool onCallerThread = false;

  void add(int buffer, std::thread::id caller) {
    std::lock_guard<std::mutex> guard(lock);
    buffers.push_back(buffer);
    onCallerThread = onCallerThread || std::this_thread::get_id() == caller;
    changed.notify_all();
  }
  bool waitFor(size_t count) {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, std::chrono::seconds(5), [&] { return buffers.size() >= count; });
  }
};

TEST(WaveOutputTest, BuffersPlayInOrderAtTheMixersRateAndComeBackOnAnotherThread) {
  platform::AudioMixer mixer(44100);
  Returned returned;
  const std::thread::id caller = std::this_thread::get_id();
  std::string error;
  auto output = platform::WaveOutput::open(
      &mixer, {22050, 1, 16}, [&](int buffer) { returned.add(buffer, caller); }, error);
  ASSERT_TRUE(output) << error;
  // Three buffers of 1000 samples of one slow sine, which runs on across them.
  const auto sine = [](double sample) { return 0.3 * std::sin(2 * M_PI * 441 * sample / 22050); };
  std::vector<std::vector<int16_t>> buffers(3, std::vector<int16_t>(1000));
  for (int b = 0; b < 3; ++b) {
    for (int i = 0; i < 1000; ++i) buffers[b][i] = static_cast<int16_t>(std::lround(32768 * sine(1000 * b + i)));
    ASSERT_TRUE(output->write(b, buffers[b].data(), 2000, false));
  }
  EXPECT_FALSE(output->write(3, buffers[0].data(), 0, false));
  std::vector<float> out(7000 * 2);
  mixer.render(out.data(), 7000);
  ASSERT_TRUE(returned.waitFor(3));
  EXPECT_EQ(returned.buffers, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(returned.onCallerThread);
  // At twice the rate, on both sides, with no seam where one buffer follows
  // another (frames 2000 and 4000); away from the sine's abrupt start and
  // from the last frames, which the resampler holds until more comes (up to
  // about 2000 frames of the buffers' rate).  After the 6000 frames silence.
  for (int frame = 40; frame < 4100; ++frame) {
    EXPECT_NEAR(out[2 * frame], sine(frame / 2.0), 2e-3) << frame;
    EXPECT_NEAR(out[2 * frame + 1], sine(frame / 2.0), 2e-3) << frame;
  }
  EXPECT_EQ(out[2 * 6500], 0.0f);

  // Paused, nothing plays; reset hands the queued buffers back unplayed.
  output->pause();
  ASSERT_TRUE(output->write(5, buffers[0].data(), 200, false));
  ASSERT_TRUE(output->write(6, buffers[1].data(), 200, false));
  mixer.render(out.data(), 700);
  EXPECT_EQ(out[0], 0.0f);
  output->reset();
  ASSERT_TRUE(returned.waitFor(5));
  EXPECT_EQ(returned.buffers, (std::vector<int>{0, 1, 2, 5, 6}));
  // What follows a reset starts afresh: silence written after it plays as
  // silence, with nothing of the dropped sound in it.
  output->restart();
  const std::vector<int16_t> silence(400, 0);
  ASSERT_TRUE(output->write(8, silence.data(), 800, false));
  mixer.render(out.data(), 700);
  for (int frame = 0; frame < 700; ++frame) ASSERT_EQ(out[2 * frame], 0.0f) << frame;
  output->close();
  EXPECT_EQ(mixer.playingCount(), 0);
  EXPECT_FALSE(output->write(7, buffers[0].data(), 200, false));
}

TEST(WaveOutputTest, TheLastBufferOfASoundPlaysToItsEnd) {
  // A cut-scene's sound ends with a buffer that nothing follows: what the
  // converter holds back of it (tens of milliseconds) must still play, also
  // where the end was found only after the last full buffer had gone out,
  // and is written as an empty last buffer.
  const auto sine = [](double sample) { return 0.3 * std::sin(2 * M_PI * 441 * sample / 22050); };
  std::vector<std::vector<int16_t>> buffers(2, std::vector<int16_t>(1000));
  for (int b = 0; b < 2; ++b) {
    for (int i = 0; i < 1000; ++i) buffers[b][i] = static_cast<int16_t>(std::lround(32768 * sine(1000 * b + i)));
  }
  for (const bool emptyLast : {false, true}) {
    SCOPED_TRACE(emptyLast ? "an empty last buffer" : "the last full buffer written as the last");
    platform::AudioMixer mixer(44100);
    Returned returned;
    std::string error;
    auto output = platform::WaveOutput::open(
        &mixer, {22050, 1, 16}, [&](int buffer) { returned.add(buffer, std::this_thread::get_id()); }, error);
    ASSERT_TRUE(output) << error;
    for (int b = 0; b < 2; ++b) ASSERT_TRUE(output->write(b, buffers[b].data(), 2000, b == 1 && !emptyLast));
    if (emptyLast) {
      ASSERT_TRUE(output->write(2, buffers[0].data(), 0, true));
    }
    std::vector<float> out(6000 * 2);
    mixer.render(out.data(), 6000);
    ASSERT_TRUE(returned.waitFor(emptyLast ? 3 : 2));
    // The sine at twice the rate up to the last few frames, then silence.
    for (int frame = 40; frame < 3960; ++frame) ASSERT_NEAR(out[2 * frame], sine(frame / 2.0), 2e-3) << frame;
    for (int frame = 4200; frame < 6000; ++frame) ASSERT_EQ(out[2 * frame], 0.0f) << frame;
    // Nothing is held any more: another empty last buffer has nothing to play.
    EXPECT_FALSE(output->write(3, buffers[0].data(), 0, true));
    output->close();
  }
}

TEST(WaveOutputTest, WithoutAMixerOrIn8BitsThereIsNoOutput) {
  platform::AudioMixer mixer(44100);
  std::string error;
  EXPECT_EQ(platform::WaveOutput::open(nullptr, {22050, 1, 16}, [](int) {}, error), nullptr);
  EXPECT_FALSE(error.empty());
  for (const platform::WaveFormat& format : {platform::WaveFormat{22050, 1, 8}, platform::WaveFormat{22050, 6, 16},
                                             platform::WaveFormat{0, 2, 16}}) {
    error.clear();
    EXPECT_EQ(platform::WaveOutput::open(&mixer, format, [](int) {}, error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

TEST(PeriodicTimerTest, TicksUntilItsCallbackKillsIt) {
  platform::ManualResetEvent killed;
  std::atomic<int> ticks{0};
  {
    platform::PeriodicTimer timer;
    EXPECT_FALSE(timer.start(0, [] {}));
    ASSERT_TRUE(timer.start(5, [&] {
      if (++ticks == 3) {
        timer.kill();
        killed.set();
      }
    }));
    EXPECT_FALSE(timer.start(5, [] {}));
    ASSERT_TRUE(killed.wait(5000));
    EXPECT_FALSE(timer.running());
  }
  // The thread has been joined: no tick came after the kill.
  EXPECT_EQ(ticks, 3);
}

TEST(PeriodicTimerTest, TicksAStalledCallbackHeldUpFollowAtOnceSoTheCountKeepsToTheTime) {
  // 10 ms ticks whose first stalls for half a second: the 60th tick comes
  // at about 600 ms, not 500 ms after the stall, and none comes early.
  using Clock = std::chrono::steady_clock;
  constexpr int kPeriod = 10;
  constexpr int kTicks = 60;
  platform::ManualResetEvent killed;
  std::vector<Clock::duration> ticks;
  const Clock::time_point start = Clock::now();
  {
    platform::PeriodicTimer timer;
    ASSERT_TRUE(timer.start(kPeriod, [&] {
      ticks.push_back(Clock::now() - start);
      if (ticks.size() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(500));
      if (ticks.size() == kTicks) {
        timer.kill();
        killed.set();
      }
    }));
    ASSERT_TRUE(killed.wait(10000));
  }
  ASSERT_EQ(ticks.size(), static_cast<size_t>(kTicks));
  for (size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_GE(ticks[i], std::chrono::milliseconds(kPeriod * static_cast<int>(i + 1))) << "tick " << i + 1;
  }
  // A generous margin for a loaded machine, well below the 1.1 s of a timer
  // that starts its count afresh after the stall.
  EXPECT_LT(ticks.back(), std::chrono::milliseconds(kPeriod * kTicks + 250));
}

TEST(PeriodicTimerTest, OnlyAWaitThatWokeLongAfterItsTimeMovesTheScheduleOn) {
  // A thread that waited and woke far too late was not run at all: the
  // process stood still, and its sound with it.  One that made itself late
  // catches up.
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::time_point{} + 10s;
  const struct {
    const char* name;
    std::chrono::milliseconds beganBefore, wokeAfter, shift;
  } cases[] = {
      {"on time", 40ms, 0ms, 0ms},
      {"a busy machine's delay", 40ms, 100ms, 0ms},
      {"at the limit", 40ms, platform::kProcessStallLimit, 0ms},
      {"a stopped process", 40ms, 1000ms, 1000ms},
      {"a callback that held itself up", -500ms, 1000ms, 0ms},
      {"a wait that began at its time", 0ms, 1000ms, 0ms},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::scheduleShiftAfterStall(deadline - c.beganBefore, deadline, deadline + c.wokeAfter), c.shift)
        << c.name;
  }
}

TEST(ManualResetEventTest, StaysSignalledUntilResetAndWakesAWaiter) {
  platform::ManualResetEvent event;
  EXPECT_FALSE(event.wait(10));
  std::thread setter([&] { event.set(); });
  EXPECT_TRUE(event.wait(5000));
  setter.join();
  EXPECT_TRUE(event.wait(0));
  EXPECT_TRUE(event.isSet());
  event.reset();
  EXPECT_FALSE(event.wait(0));
}

TEST(VideoFrameCopyTest, FramesAreStretchedFlippedAndCutToTheSurface) {
  // A 2 x 2 frame: top row red, green; bottom row blue, white (BGRX).
  const uint8_t frame[] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
  struct Case {
    const char* name;
    int bytesPerPixel;
    bool bottomUp;
    platform::FrameRect destination;
    const char* expected;  // rows top to bottom: R G B W, . untouched
  };
  const Case cases[] = {
      {"as it is", 4, false, {0, 0, 2, 2}, "RG..|BW..|....|...."},
      {"bottom-up BGR", 3, true, {1, 1, 2, 2}, "....|.RG.|.BW.|...."},
      {"stretched", 4, true, {0, 0, 4, 4}, "RRGG|RRGG|BBWW|BBWW"},
      {"cut at the edges", 3, false, {-1, 2, 4, 4}, "....|....|RGG.|RGG."},
      {"outside", 4, false, {5, 5, 2, 2}, "....|....|....|...."},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels(static_cast<size_t>(4) * 4 * c.bytesPerPixel + 3, 7);
    const int stride = 4 * c.bytesPerPixel + 1;  // rows padded, as a device may pad them
    pixels.resize(static_cast<size_t>(stride) * 4, 7);
    platform::copyVideoFrame(frame, 2, 2, {pixels.data(), stride, 4, 4, c.bytesPerPixel, c.bottomUp}, c.destination);
    std::string shown;
    for (int y = 0; y < 4; ++y) {
      const int row = c.bottomUp ? 3 - y : y;
      for (int x = 0; x < 4; ++x) {
        const uint8_t* p = &pixels[static_cast<size_t>(row) * stride + static_cast<size_t>(x) * c.bytesPerPixel];
        const uint32_t rgb = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
        shown += rgb == 0xFF0000 ? 'R' : rgb == 0x00FF00 ? 'G' : rgb == 0x0000FF ? 'B' : rgb == 0xFFFFFF ? 'W' : '.';
      }
      if (y < 3) shown += '|';
    }
    EXPECT_EQ(shown, c.expected) << c.name;
  }
}

}  // namespace
