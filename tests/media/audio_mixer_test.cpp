// The mixer offline: voices rendered by the test, no device.
#include "player/platform/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "player/platform/audio_source.h"

namespace {

using platform::AudioMixer;
using platform::PcmSource;

// Stereo frames whose left sample is its index (scaled), right the negative.
std::shared_ptr<const std::vector<float>> countingFrames(size_t frames) {
  // Frame i holds (i + 1) / 1024, so frame 0 is not silence and a played frame can be told from a
  // mixed zero. Dividing by a power of two keeps these values exact in a float, which is why the
  // loop test may compare with != instead of a tolerance.
  auto samples = std::make_shared<std::vector<float>>(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    (*samples)[2 * i] = static_cast<float>(i + 1) / 1024.0f;
    (*samples)[2 * i + 1] = -static_cast<float>(i + 1) / 1024.0f;
  }
  return samples;
}

// Both channels hold the same value, so any difference between left and right in the output comes
// from the mixer's levels.
std::shared_ptr<const std::vector<float>> constantFrames(size_t frames, float value) {
  return std::make_shared<std::vector<float>>(frames * 2, value);
}

// Renders frames in blocks of the given sizes, taken in turn.
std::vector<float> renderInBlocks(AudioMixer& mixer, size_t frames, const std::vector<size_t>& blocks) {
  std::vector<float> out(frames * 2);
  size_t done = 0;
  for (size_t b = 0; done < frames; ++b) {
    // The sizes repeat in turn and the last block is cut to fit: {1881, 4096} for 5000 frames
    // gives 1881 and then 3119. The list must not be empty, and must hold a size above zero, or
    // the loop would not finish.
    const size_t block = std::min(blocks[b % blocks.size()], frames - done);
    mixer.render(out.data() + done * 2, block);
    done += block;
  }
  return out;
}

class AudioMixerTest : public ::testing::Test {
 protected:
  AudioMixerTest() {
    // The cookie is the second argument of add, so ended lists which voices ended and in what
    // order.
    mixer.setEndListener([this](int64_t cookie) { ended.push_back(cookie); });
  }
  AudioMixer mixer{44100};
  std::vector<int64_t> ended;
};

TEST(AudioGainTest, AttenuationInHundredthsOfADecibel) {
  struct Case {
    int attenuation;
    double gain;
  };
  // Gain is 10^(attenuation / 2000), so -600 gives about 0.501. Values above 0 are held at full
  // gain, and from -10000 down the result is exactly 0 where the formula would still give 0.00001.
  // The tolerance of 1e-6 is fine enough to tell those two apart.
  const Case cases[] = {
      {0, 1.0}, {100, 1.0}, {-600, std::pow(10.0, -6.0 / 20)}, {-1750, std::pow(10.0, -17.5 / 20)},
      {-3500, std::pow(10.0, -35.0 / 20)}, {-9999, std::pow(10.0, -99.99 / 20)}, {-10000, 0.0}, {-20000, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(platform::gainOfAttenuation(c.attenuation), c.gain, 1e-6) << c.attenuation;
  }
}

TEST_F(AudioMixerTest, LevelsScaleEachChannelAndBalanceAttenuatesTheFarSide) {
  struct Case {
    int attenuation;
    int balance;
    double left;
    double right;
  };
  const double halfVolume = std::pow(10.0, -17.5 / 20);
  // A positive balance lowers the left side, a negative one the right, and 30000 acts like 10000.
  // Balance and attenuation multiply: -1750 with -600 leaves about 0.133 on the left and 0.067 on
  // the right. Full balance keeps a gain of 0.00001 on the far side, while full attenuation gives
  // true zero.
  const Case cases[] = {
      {0, 0, 1.0, 1.0},
      {-1750, 0, halfVolume, halfVolume},
      {0, 10000, std::pow(10.0, -100.0 / 20), 1.0},
      {0, -10000, 1.0, std::pow(10.0, -100.0 / 20)},
      {0, 600, std::pow(10.0, -6.0 / 20), 1.0},
      {-1750, -600, halfVolume, halfVolume * std::pow(10.0, -6.0 / 20)},
      {0, 30000, std::pow(10.0, -100.0 / 20), 1.0},
      {-10000, 0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const auto voice = mixer.add(std::make_shared<PcmSource>(constantFrames(64, 0.5f)), 0);
    mixer.setLevels(voice, c.attenuation, c.balance);
    mixer.play(voice, true, false);
    std::vector<float> out(32 * 2);
    mixer.render(out.data(), 32);
    // Samples 20 and 21 are the left and right of frame 10.
    EXPECT_NEAR(out[20], 0.5 * c.left, 1e-7) << c.attenuation << " " << c.balance;
    EXPECT_NEAR(out[21], 0.5 * c.right, 1e-7) << c.attenuation << " " << c.balance;
    // The mixer is shared by the cases, so a voice left in it would add to the next case's sum.
    mixer.remove(voice);
  }
}

TEST_F(AudioMixerTest, VoicesAddUpAndTheSumIsClamped) {
  const auto a = mixer.add(std::make_shared<PcmSource>(constantFrames(16, 0.25f)), 0);
  const auto b = mixer.add(std::make_shared<PcmSource>(constantFrames(16, 0.5f)), 0);
  mixer.play(a, true, false);
  mixer.play(b, true, false);
  std::vector<float> out(4 * 2);
  mixer.render(out.data(), 4);
  EXPECT_FLOAT_EQ(out[0], 0.75f);
  const auto c = mixer.add(std::make_shared<PcmSource>(constantFrames(16, 0.5f)), 0);
  mixer.play(c, true, false);
  // The first two voices have used 4 of their 16 frames and still play, so the sum is 0.25 + 0.5 +
  // 0.5 = 1.25, which is clamped to 1.
  mixer.render(out.data(), 4);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST_F(AudioMixerTest, ALoopWrapsSampleExactlyInAnyBlockSize) {
  const auto frames = countingFrames(100);
  // Against a loop of 100 frames, 99 and 101 put block edges one frame to either side of the wrap,
  // while 441 and more wrap several times within one call.
  for (const std::vector<size_t>& blocks : std::vector<std::vector<size_t>>{{1}, {7}, {99, 101}, {441}, {1881, 4096}}) {
    const auto voice = mixer.add(std::make_shared<PcmSource>(frames), 5);
    mixer.play(voice, true, true);
    const std::vector<float> out = renderInBlocks(mixer, 5000, blocks);
    // Mismatches are counted so that a broken loop gives one failure and not thousands.
    size_t wrong = 0;
    for (size_t k = 0; k < 5000; ++k) {
      if (out[2 * k] != (*frames)[2 * (k % 100)] || out[2 * k + 1] != (*frames)[2 * (k % 100) + 1]) ++wrong;
    }
    EXPECT_EQ(wrong, 0u) << "block " << blocks[0];
    EXPECT_TRUE(mixer.isPlaying(voice));
    mixer.remove(voice);
  }
  EXPECT_TRUE(ended.empty());
}

TEST_F(AudioMixerTest, AOneShotEndsOnceRightAfterItsLastFrame) {
  const auto voice = mixer.add(std::make_shared<PcmSource>(countingFrames(100)), 9);
  mixer.play(voice, true, false);
  std::vector<float> out(99 * 2);
  // One frame is left unplayed, so the end must not be reported yet. The next render takes exactly
  // that frame and must report the end itself, without waiting for a later call to find the source
  // empty.
  mixer.render(out.data(), 99);
  EXPECT_TRUE(mixer.isPlaying(voice));
  EXPECT_TRUE(ended.empty());
  mixer.render(out.data(), 1);
  EXPECT_FLOAT_EQ(out[0], 100.0f / 1024);
  EXPECT_FALSE(mixer.isPlaying(voice));
  EXPECT_EQ(ended, std::vector<int64_t>{9});
  mixer.render(out.data(), 50);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(ended.size(), 1u);
  // Taking the end events returns their count and clears it. This count is kept apart from the
  // listener, which has already been told.
  EXPECT_EQ(mixer.takeEndEvents(voice), 1);
  EXPECT_EQ(mixer.takeEndEvents(voice), 0);
}

TEST_F(AudioMixerTest, StopKeepsThePositionAndPlayFromTheStartRewinds) {
  const auto voice = mixer.add(std::make_shared<PcmSource>(countingFrames(100)), 0);
  mixer.play(voice, true, false);
  std::vector<float> out(10 * 2);
  mixer.render(out.data(), 10);
  mixer.stop(voice);
  mixer.render(out.data(), 10);
  EXPECT_EQ(out[0], 0.0f);
  // The second argument chooses between rewinding and going on. Ten frames were played and the
  // render while stopped used none, so the next one is frame 10, with the value 11/1024.
  mixer.play(voice, false, false);
  mixer.render(out.data(), 1);
  EXPECT_FLOAT_EQ(out[0], 11.0f / 1024);
  mixer.play(voice, true, false);
  mixer.render(out.data(), 1);
  EXPECT_FLOAT_EQ(out[0], 1.0f / 1024);
}

TEST_F(AudioMixerTest, AHandleOfARemovedVoiceDoesNothingToItsSlotsNextVoice) {
  const auto old = mixer.add(std::make_shared<PcmSource>(constantFrames(16, 0.1f)), 1);
  EXPECT_NE(mixer.remove(old), nullptr);
  const auto reused = mixer.add(std::make_shared<PcmSource>(constantFrames(16, 0.2f)), 2);
  mixer.play(reused, true, false);
  EXPECT_FALSE(mixer.stop(old));
  EXPECT_FALSE(mixer.isPlaying(old));
  // If the old handle still reached the slot, this would silence the new voice, and the 0.2 read
  // below would be 0.
  EXPECT_FALSE(mixer.setLevels(old, -10000, 0));
  EXPECT_EQ(mixer.remove(old), nullptr);
  EXPECT_TRUE(mixer.isPlaying(reused));
  std::vector<float> out(2);
  mixer.render(out.data(), 1);
  EXPECT_FLOAT_EQ(out[0], 0.2f);
  // Handle 0 is refused even while a voice is playing.
  EXPECT_FALSE(mixer.play(0, true, false));
}

TEST_F(AudioMixerTest, PlayingAgainForgetsTheEndOfTheEarlierPlay) {
  const auto voice = mixer.add(std::make_shared<PcmSource>(countingFrames(10)), 3);
  mixer.play(voice, true, false);
  std::vector<float> out(20 * 2);
  // Twenty frames from a source of ten make sure the end has been recorded before the voice is
  // played again.
  mixer.render(out.data(), 20);
  mixer.play(voice, true, false);
  EXPECT_EQ(mixer.takeEndEvents(voice), 0);
}

TEST(AudioMixerThreadsTest, VoicesAddedWhileEndsAreHandedOutLeaveThoseEndsIntact) {
  // The listener holds the rendering thread inside the hand-out of three
  // ends while the program's thread adds more voices than the mixer has
  // room for, so that it grows its lists of ends.
  AudioMixer mixer(44100);
  std::mutex lock;
  std::condition_variable changed;
  bool listening = false;
  bool added = false;
  std::vector<int64_t> ended;
  mixer.setEndListener([&](int64_t cookie) {
    std::unique_lock<std::mutex> guard(lock);
    ended.push_back(cookie);
    listening = true;
    changed.notify_all();
    // Waiting gives up the lock, so the program's thread can see listening and later set added.
    // The first call blocks here; the following ones pass at once because added stays true.
    changed.wait(guard, [&] { return added; });
  });
  // Each voice has 4 frames and the render asks for 16, so the three ends fall into the same
  // hand-out.
  for (int64_t cookie : {11, 12, 13}) {
    mixer.play(mixer.add(std::make_shared<PcmSource>(countingFrames(4)), cookie), true, false);
  }
  std::thread renderer([&] {
    std::vector<float> out(16 * 2);
    mixer.render(out.data(), 16);
  });
  {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return listening; });
  }
  // These calls must return while the renderer is still inside the listener. If add waited for the
  // render to finish, added would never be set and the test would hang. The new voices are not
  // played, so they report no ends of their own.
  for (int i = 0; i < 600; ++i) mixer.add(std::make_shared<PcmSource>(countingFrames(4)), 100 + i);
  {
    std::lock_guard<std::mutex> guard(lock);
    added = true;
  }
  changed.notify_all();
  // After the join no other thread touches ended, so it is read without the lock.
  renderer.join();
  EXPECT_EQ(ended, (std::vector<int64_t>{11, 12, 13}));
}

}  // namespace
