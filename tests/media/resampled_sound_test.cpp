// Low-rate sound on SDL's disk driver: a tone at 11025 or 22050 Hz played on
// a 44.1 or 48 kHz device, as a WAV held in memory, as a streamed sound and
// as cut-scene sound through the wave output, must leave no image of itself (the copies of its
// spectrum around each multiple of the source's rate) that one can hear.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "player/media/direct_show_player.h"
#include "player/media/direct_sound_player.h"
#include "player/media/sound_manager.h"
#include "player/platform/audio_mixer.h"
#include "player/platform/audio_output.h"
#include "player/platform/wave_output.h"
#include "tests/media/wave_bytes.h"
#include "tests/support/environment_setting.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kToneFrequency = 1000;
constexpr double kToneSeconds = 0.5;
// Frames of the output the spectrum is taken over, from the tone's middle.
constexpr size_t kWindowFrames = 8192;

std::vector<int16_t> toneSamples(int rate) {
  std::vector<int16_t> samples(static_cast<size_t>(rate * kToneSeconds));
  for (size_t k = 0; k < samples.size(); ++k) {
    samples[k] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * kToneFrequency * k / rate)));
  }
  return samples;
}

template <typename Condition>
bool waitUntil(Condition condition) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Magnitude of one frequency in a Hann-windowed stretch (one bin of a DFT).
double magnitudeAt(const std::vector<double>& samples, int rate, double frequency) {
  std::complex<double> sum = 0;
  const double n = static_cast<double>(samples.size());
  for (size_t k = 0; k < samples.size(); ++k) {
    const double window = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(k) / n);
    sum += samples[k] * window * std::polar(1.0, -2 * M_PI * frequency * static_cast<double>(k) / rate);
  }
  return std::abs(sum);
}

struct Case {
  int sourceRate;
  int deviceRate;
};

class ResampledSoundTest : public FilesFixture {
 protected:
  // The left channel the disk driver wrote while play ran on a mixer of
  // the device, from the tone's middle.
  template <typename Play>
  std::vector<double> recordToneMiddle(const Case& c, Play play) {
    return recordOnDisk([&](const std::string& file) {
      EnvironmentSetting output("SDL_DISKAUDIOFILE", file);
      auto device = platform::openAudioOutput(c.deviceRate);
      ASSERT_TRUE(device) << "no disk device";
      EXPECT_EQ(device->rate(), c.deviceRate);
      platform::AudioMixer mixer(device->rate());
      device->attach(&mixer);
      play(mixer);
      device->attach(nullptr);
    });
  }

  // The same, with play making the device that writes to file.
  template <typename Play>
  std::vector<double> recordOnDisk(Play play) {
    const std::string name = "out" + std::to_string(++mRecordings) + ".raw";
    {
      EnvironmentSetting driver("SDL_AUDIODRIVER", "disk");
      play(folder.file(name));
    }
    const std::string raw = folder.read(name);
    std::vector<float> frames(raw.size() / sizeof(float) / 2 * 2);
    if (!frames.empty()) std::memcpy(frames.data(), raw.data(), frames.size() * sizeof(float));
    size_t first = 0;
    size_t last = frames.size() / 2;
    while (first < last && std::fabs(frames[2 * first]) < 1e-3f) ++first;
    while (last > first && std::fabs(frames[2 * (last - 1)]) < 1e-3f) --last;
    if (last - first < kWindowFrames + 1000) {
      ADD_FAILURE() << "the tone lasted " << last - first << " frames";
      return {};
    }
    std::vector<double> middle(kWindowFrames);
    const size_t start = (first + last - kWindowFrames) / 2;
    for (size_t k = 0; k < kWindowFrames; ++k) middle[k] = frames[2 * (start + k)];
    return middle;
  }

  // Every image of the tone below the device's Nyquist frequency lies 60 dB
  // or more below the tone.
  static void expectNoImages(const std::vector<double>& samples, const Case& c) {
    if (samples.empty()) return;
    const double tone = magnitudeAt(samples, c.deviceRate, kToneFrequency);
    // 16000 of 32768, Hann-windowed: a quarter of the window's length.
    EXPECT_NEAR(tone / (kWindowFrames / 4.0), 16000.0 / 32768, 0.02);
    for (int multiple = 1; multiple * c.sourceRate - kToneFrequency < c.deviceRate / 2; ++multiple) {
      for (const int image : {multiple * c.sourceRate - kToneFrequency, multiple * c.sourceRate + kToneFrequency}) {
        if (image >= c.deviceRate / 2) continue;
        const double decibels = 20 * std::log10(magnitudeAt(samples, c.deviceRate, image) / tone);
        EXPECT_LT(decibels, -60) << "image at " << image << " Hz";
      }
    }
  }

  int mRecordings = 0;
};

const Case kCases[] = {{11025, 44100}, {22050, 44100}, {11025, 48000}, {22050, 48000}};

TEST_F(ResampledSoundTest, AWaveHeldInMemoryPlaysWithoutImages) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.sourceRate) + " Hz on " + std::to_string(c.deviceRate) + " Hz");
    const std::string name = folder.file("tone" + std::to_string(c.sourceRate) + ".wav");
    folder.write("tone" + std::to_string(c.sourceRate) + ".wav", pcmWave(toneSamples(c.sourceRate), 1, c.sourceRate));
    expectNoImages(recordToneMiddle(c,
                                    [&](platform::AudioMixer& mixer) {
                                      TDirectSoundPlayer player(&mixer);
                                      ASSERT_TRUE(player.play(name, 0, 100, false));
                                      EXPECT_TRUE(waitUntil([&] { return !player.isPlaying(name); }));
                                    }),
                   c);
  }
}

TEST_F(ResampledSoundTest, CutSceneSoundThroughTheWaveOutputPlaysWithoutImages) {
  constexpr size_t kBufferSamples = 1000;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.sourceRate) + " Hz on " + std::to_string(c.deviceRate) + " Hz");
    const std::vector<int16_t> samples = toneSamples(c.sourceRate);
    expectNoImages(recordToneMiddle(c,
                                    [&](platform::AudioMixer& mixer) {
                                      std::mutex lock;
                                      std::condition_variable returned;
                                      size_t done = 0;
                                      std::string error;
                                      auto output = platform::WaveOutput::open(
                                          &mixer, {static_cast<uint32_t>(c.sourceRate), 1, 16},
                                          [&](int) {
                                            std::lock_guard<std::mutex> guard(lock);
                                            ++done;
                                            returned.notify_all();
                                          },
                                          error);
                                      ASSERT_TRUE(output) << error;
                                      // All queued at once: the queue never runs dry.
                                      size_t buffers = 0;
                                      for (size_t at = 0; at < samples.size(); at += kBufferSamples, ++buffers) {
                                        const size_t count = std::min(kBufferSamples, samples.size() - at);
                                        ASSERT_TRUE(output->write(static_cast<int>(buffers), samples.data() + at,
                                                                  static_cast<uint32_t>(count * 2)));
                                      }
                                      std::unique_lock<std::mutex> guard(lock);
                                      EXPECT_TRUE(returned.wait_for(guard, std::chrono::seconds(10),
                                                                    [&] { return done == buffers; }));
                                      guard.unlock();
                                      output->close();
                                    }),
                   c);
  }
}

// A streamed sound (here a WAV of float samples, which only the streaming
// player plays) is converted by the decoder on its way to the mixer.
TEST_F(ResampledSoundTest, AStreamedSoundPlaysWithoutImages) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.sourceRate) + " Hz on " + std::to_string(c.deviceRate) + " Hz");
    std::string data;
    for (const int16_t sample : toneSamples(c.sourceRate)) {
      const float value = static_cast<float>(sample) / 32768.0f;
      data.append(reinterpret_cast<const char*>(&value), sizeof(value));
    }
    const std::string name = folder.file("tone" + std::to_string(c.sourceRate) + ".wav");
    folder.write("tone" + std::to_string(c.sourceRate) + ".wav",
                 riffWave(waveChunk("fmt ", waveFormatBody(3, 1, static_cast<uint32_t>(c.sourceRate), 32, false)) +
                          waveChunk("data", data)));
    expectNoImages(recordOnDisk([&](const std::string& file) {
                     EnvironmentSetting output("SDL_DISKAUDIOFILE", file);
                     TSoundManager manager([&] { return platform::openAudioOutput(c.deviceRate); });
                     ASSERT_TRUE(manager.initialize(nullptr));
                     ASSERT_EQ(manager.getMixer()->rate(), c.deviceRate);
                     ASSERT_TRUE(manager.play(name, 0, 100, false, 1));
                     ASSERT_NE(manager.getStreamingPlayer()->find(name), nullptr);
                     EXPECT_TRUE(waitUntil([&] { return manager.getMixer()->playingCount() == 0; }));
                     manager.release();
                   }),
                   c);
  }
}

// A low-rate loop converted ahead wraps without a seam: a sine of whole
// periods, looped and read in odd blocks, stays one sine across each wrap.
// Its length at the mixer's rate is whole frames, so the sine's period there
// is the converted length over the periods in it.
TEST_F(ResampledSoundTest, ALoopConvertedAheadRunsItsEndIntoItsStartSmoothly) {
  struct LoopCase {
    Case rates;
    int frames;  // of 25-sample periods of the 441 Hz sine at 11025 Hz
  };
  for (const LoopCase& c : {LoopCase{{11025, 44100}, 2200}, LoopCase{{11025, 48000}, 2200},
                            LoopCase{{11025, 48000}, 50}}) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames on " + std::to_string(c.rates.deviceRate) + " Hz");
    std::vector<int16_t> samples(static_cast<size_t>(c.frames));
    for (size_t k = 0; k < samples.size(); ++k) {
      samples[k] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * static_cast<double>(k) / 25)));
    }
    folder.write("loop.wav", pcmWave(samples, 1, c.rates.sourceRate));
    platform::AudioMixer mixer(c.rates.deviceRate);
    TDirectSoundPlayer player(&mixer);
    ASSERT_TRUE(player.play(folder.file("loop.wav"), 0, 100, true));
    const double converted = std::round(c.frames * static_cast<double>(c.rates.deviceRate) / c.rates.sourceRate);
    const size_t total = static_cast<size_t>(converted) * 3 + 1000;
    std::vector<float> out(total * 2);
    for (size_t done = 0, block = 1; done < total; done += block, block = block * 7 % 1031) {
      block = std::min(block, total - done);
      mixer.render(out.data() + done * 2, block);
    }
    const double periods = c.frames / 25.0;
    size_t wrong = 0;
    // From past the sound's abrupt first start on.
    for (size_t frame = 200; frame < total; ++frame) {
      const double expected = 16000.0 / 32768 * std::sin(2 * M_PI * periods * static_cast<double>(frame) / converted);
      if (std::fabs(out[2 * frame] - expected) > 2e-3) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_TRUE(player.isPlaying(folder.file("loop.wav")));
  }
}

}  // namespace
