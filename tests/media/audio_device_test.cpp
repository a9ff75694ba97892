// The sound manager on SDL's own audio drivers: "disk" writes what was
// mixed to a file, "dummy" plays nowhere in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "player/media/direct_show_player.h"
#include "player/media/sound_manager.h"
#include "player/platform/message_queue.h"
#include "tests/media/encoded_tone.h"
#include "tests/media/media_fixture.h"
#include "tests/media/wave_bytes.h"
#include "tests/support/environment_setting.h"
#include "tests/support/log_capture.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string toneWave(int frequency, int frames) {
  std::vector<int16_t> samples(static_cast<size_t>(frames));
  for (int k = 0; k < frames; ++k) {
    samples[static_cast<size_t>(k)] = static_cast<int16_t>(16000 * std::sin(2 * M_PI * frequency * k / 44100.0));
  }
  return pcmWave(samples, 1, 44100);
}

// Waits, handling the queue's sound events as the window procedure does,
// until the condition holds or the time is up.
// Counts the events handled.
template <typename Condition>
bool pumpUntil(TSoundManager& manager, Condition condition, int milliseconds, int* events = nullptr) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    platform::waitMessage(10);
    platform::Message message;
    while (platform::peekMessage(message, true)) {
      if (message.message != platform::kMessageSoundEvent) continue;
      manager.handleGraphEvent(static_cast<long>(message.lParam));
      if (events) ++*events;
    }
  }
  return true;
}

class AudioDeviceTest : public FilesFixture {
 protected:
  void SetUp() override {
    FilesFixture::SetUp();
    platform::resetMessageQueueForTests();
  }
  void TearDown() override {
    platform::resetMessageQueueForTests();
    FilesFixture::TearDown();
  }
};

TEST_F(AudioDeviceTest, TheDiskDriverHoldsWhatWasMixed) {
  EnvironmentSetting driver("SDL_AUDIODRIVER", "disk");
  EnvironmentSetting output("SDL_DISKAUDIOFILE", folder.file("out.raw"));
  folder.write("a.wav", toneWave(440, 22050));
  {
    TSoundManager manager;
    ASSERT_TRUE(manager.initialize(nullptr));
    ASSERT_TRUE(manager.play(folder.file("a.wav"), 0, 100, false, 1));
    EXPECT_TRUE(pumpUntil(manager, [&] { return !manager.isPlaying(folder.file("a.wav")); }, 10000));
    manager.release();
  }
  // Stereo float at the device's rate (44.1 kHz asked for).
  const std::string raw = folder.read("out.raw");
  std::vector<float> frames(raw.size() / sizeof(float) / 2 * 2);
  std::memcpy(frames.data(), raw.data(), frames.size() * sizeof(float));
  size_t first = 0;
  while (first < frames.size() / 2 && std::fabs(frames[2 * first]) < 1e-4f) ++first;
  ASSERT_LT(first + 22050, frames.size() / 2);
  const std::vector<float> tone(frames.begin() + static_cast<long>(2 * first),
                                frames.begin() + static_cast<long>(2 * (first + 22050)));
  EXPECT_NEAR(channelFrequency(tone, 0, 44100), 440, 2);
  EXPECT_NEAR(channelLevel(tone, 0), 16000.0 / 32768 / std::sqrt(2.0), 0.01);
  EXPECT_NEAR(channelLevel(tone, 1), 16000.0 / 32768 / std::sqrt(2.0), 0.01);
  EXPECT_LT(channelLevel(frames, 0, first + 22050 + 10), 1e-4);
}

TEST_F(AudioDeviceTest, OnTheDummyDriverStreamedSoundsEndAndLoopThroughTheirEvents) {
  EnvironmentSetting driver("SDL_AUDIODRIVER", "dummy");
  ASSERT_TRUE(writeEncodedTone(folder.file("s.ogg"), "ogg", 440, 150, 44100));
  TSoundManager manager;
  ASSERT_TRUE(manager.initialize(nullptr));
  const std::string name = folder.file("s.ogg");
  ASSERT_TRUE(manager.play(name, 0, 100, false, 1));
  EXPECT_TRUE(pumpUntil(manager, [&] { return !manager.isPlaying(name); }, 10000));
  // Looping: after its end it plays again, restarted on the main thread.
  ASSERT_TRUE(manager.playMusic(name, 0, 100, 100));
  TDirectShowSound* sound = manager.getStreamingPlayer()->find(name);
  ASSERT_NE(sound, nullptr);
  int ends = 0;
  EXPECT_TRUE(pumpUntil(manager, [&] { return ends >= 2; }, 10000, &ends));
  EXPECT_TRUE(manager.isPlaying(name));
  manager.stopMusic();
  EXPECT_FALSE(manager.isPlaying(name));
  // Released while the device mixes.
  manager.releaseAllExcept("", false);
  EXPECT_EQ(manager.getStreamingPlayer()->find(name), nullptr);
}

// No driver opens a device: the mixer plays on a silent output at a
// device's pace, so a sound lasts as long as with a sound card, and a
// streamed sound's end still arrives as its event.
TEST_F(AudioDeviceTest, WithoutADeviceSoundsPlayOnASilentOutputForTheirLength) {
  EnvironmentSetting driver("SDL_AUDIODRIVER", "no-such-driver");
  folder.write("a.wav", toneWave(440, 22050));
  ASSERT_TRUE(writeEncodedTone(folder.file("s.ogg"), "ogg", 440, 500, 44100));
  LogCapture log;
  TSoundManager manager;
  ASSERT_TRUE(manager.initialize(nullptr));
  EXPECT_TRUE(log.contains("no audio device found"));
  for (const std::string& name : {folder.file("a.wav"), folder.file("s.ogg")}) {
    SCOPED_TRACE(name);
    const auto start = Clock::now();
    ASSERT_TRUE(manager.play(name, 0, 100, false, 1));
    EXPECT_TRUE(manager.isPlaying(name));
    EXPECT_TRUE(pumpUntil(manager, [&] { return !manager.isPlaying(name); }, 10000));
    // Half a second of sound at 44.1 kHz, less one block a card may have
    // pulled ahead; and well short of the second an output at half pace
    // would take, with room for a loaded machine's late wake-ups.
    const auto took = Clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(500 - 24));
    EXPECT_LT(took, std::chrono::milliseconds(900));
  }
  manager.release();
}

}  // namespace
