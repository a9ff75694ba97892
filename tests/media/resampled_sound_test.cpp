// Low-rate sound on SDL's disk driver: tones across the band of an 11025,
// 22050 or 44100 Hz sound played on a 44.1 or 48 kHz device, as a WAV held
// in memory, as a streamed sound, as cut-scene sound through the wave output
// and as a graph video's sound, must keep their level and leave no image of
// themselves (the copies of the spectrum around each multiple of the
// source's rate) that one can hear.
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
#include "player/platform/band_limited_resampler.h"
#include "player/platform/video_sound.h"
#include "player/platform/wave_output.h"
#include "tests/media/wave_bytes.h"
#include "tests/support/environment_setting.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kToneSeconds = 0.5;
// Frames of the output the spectrum is taken over, from the sound's middle.
constexpr size_t kWindowFrames = 8192;
// The tones, as parts of the source's Nyquist frequency: a filter that cuts
// early loses the upper ones, one with a wide transition band lets their
// images through.  The band is flat to 0.8, and free of images to 0.85.
constexpr double kToneParts[] = {0.1, 0.3, 0.5, 0.65, 0.8, 0.85};
constexpr double kFlatBand = 0.8;
constexpr double kToneLevel = 0.13;

struct Case {
  int sourceRate;
  int deviceRate;
};

// The tones' frequencies, each on a bin of the spectrum taken at the
// device's rate, so that the window measures its level exactly.
std::vector<double> toneFrequencies(const Case& c) {
  std::vector<double> frequencies;
  const double bin = static_cast<double>(c.deviceRate) / kWindowFrames;
  for (const double part : kToneParts) frequencies.push_back(std::round(part * c.sourceRate / 2 / bin) * bin);
  return frequencies;
}

std::vector<double> toneSignal(const Case& c) {
  std::vector<double> signal(static_cast<size_t>(c.sourceRate * kToneSeconds));
  for (const double frequency : toneFrequencies(c)) {
    for (size_t k = 0; k < signal.size(); ++k)
      signal[k] += kToneLevel * std::sin(2 * M_PI * frequency * static_cast<double>(k) / c.sourceRate);
  }
  return signal;
}

std::vector<int16_t> toneSamples(const Case& c) {
  std::vector<int16_t> samples;
  for (const double value : toneSignal(c)) samples.push_back(static_cast<int16_t>(std::lround(value * 32768)));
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

  // Each tone of the flat band keeps its level within 0.1 dB, and every
  // image of every tone below the device's Nyquist frequency lies 90 dB or
  // more below it.
  static void expectFlatWithoutImages(const std::vector<double>& samples, const Case& c) {
    if (samples.empty()) return;
    const std::vector<double> frequencies = toneFrequencies(c);
    for (size_t i = 0; i < frequencies.size(); ++i) {
      const double frequency = frequencies[i];
      SCOPED_TRACE(std::to_string(frequency) + " Hz");
      const double tone = magnitudeAt(samples, c.deviceRate, frequency);
      // Hann-windowed on a bin: a quarter of the window's length.
      if (kToneParts[i] <= kFlatBand) {
        EXPECT_NEAR(20 * std::log10(tone / (kWindowFrames / 4.0) / kToneLevel), 0.0, 0.1);
      }
      for (int multiple = 1; multiple * c.sourceRate - frequency < c.deviceRate / 2; ++multiple) {
        for (const double image : {multiple * c.sourceRate - frequency, multiple * c.sourceRate + frequency}) {
          if (image >= c.deviceRate / 2) continue;
          const double decibels = 20 * std::log10(magnitudeAt(samples, c.deviceRate, image) / tone);
          EXPECT_LT(decibels, -90) << "image at " << image << " Hz";
        }
      }
    }
  }

  int mRecordings = 0;
};

const Case kCases[] = {{11025, 44100}, {22050, 44100}, {11025, 48000}, {22050, 48000}, {44100, 48000}};

TEST_F(ResampledSoundTest, AWaveHeldInMemoryPlaysWithoutImages) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.sourceRate) + " Hz on " + std::to_string(c.deviceRate) + " Hz");
    const std::string name = folder.file("tone" + std::to_string(c.sourceRate) + ".wav");
    folder.write("tone" + std::to_string(c.sourceRate) + ".wav", pcmWave(toneSamples(c), 1, c.sourceRate));
    expectFlatWithoutImages(recordToneMiddle(c,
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
    const std::vector<int16_t> samples = toneSamples(c);
    expectFlatWithoutImages(recordToneMiddle(c,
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
                                      // All queued before it plays: the queue never runs dry.
                                      output->pause();
                                      size_t buffers = 0;
                                      for (size_t at = 0; at < samples.size(); at += kBufferSamples, ++buffers) {
                                        const size_t count = std::min(kBufferSamples, samples.size() - at);
                                        ASSERT_TRUE(output->write(static_cast<int>(buffers), samples.data() + at,
                                                                  static_cast<uint32_t>(count * 2),
                                                                  at + count == samples.size()));
                                      }
                                      output->restart();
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
    for (const double sample : toneSignal(c)) {
      const auto value = static_cast<float>(sample);
      data.append(reinterpret_cast<const char*>(&value), sizeof(value));
    }
    const std::string name = folder.file("tone" + std::to_string(c.sourceRate) + ".wav");
    folder.write("tone" + std::to_string(c.sourceRate) + ".wav",
                 riffWave(waveChunk("fmt ", waveFormatBody(3, 1, static_cast<uint32_t>(c.sourceRate), 32, false)) +
                          waveChunk("data", data)));
    expectFlatWithoutImages(recordOnDisk([&](const std::string& file) {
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

// A graph video's sound, handed over in pieces as the graph's decoding
// thread reads them from the file.
TEST_F(ResampledSoundTest, AGraphVideosSoundPlaysWithoutImages) {
  constexpr int32_t kPieceFrames = 4096;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.sourceRate) + " Hz on " + std::to_string(c.deviceRate) + " Hz");
    const std::vector<int16_t> samples = toneSamples(c);
    expectFlatWithoutImages(recordToneMiddle(c,
                                             [&](platform::AudioMixer& mixer) {
                                               platform::AudioStreamInfo format;
                                               format.samplesPerSecond = static_cast<uint32_t>(c.sourceRate);
                                               format.channels = 1;
                                               format.length = static_cast<int64_t>(samples.size());
                                               auto sound = std::make_shared<platform::VideoSound>(format, mixer.rate());
                                               const auto voice = mixer.add(sound, 0);
                                               // All handed over before it plays: a busy machine's
                                               // late piece would be a gap.
                                               for (size_t at = 0; at < samples.size(); at += kPieceFrames) {
                                                 const auto count = static_cast<int32_t>(
                                                     std::min<size_t>(kPieceFrames, samples.size() - at));
                                                 sound->append(samples.data() + at, count);
                                               }
                                               sound->finish();
                                               mixer.play(voice, false, false);
                                               EXPECT_TRUE(waitUntil([&] { return !mixer.isPlaying(voice); }));
                                               mixer.remove(voice);
                                             }),
                            c);
  }
}

// The largest difference between out (left channel, from frame `from` on)
// and the sine of `periods` periods in each `length` frames that fits it
// best, in parts of the sine's amplitude; the amplitude goes to amplitude.
// The converter may place its frames a fraction of a frame later than the
// source's; the fit takes that phase.
double largestDepartureFromASine(const std::vector<float>& out, size_t from, double periods, double length,
                                 double& amplitude) {
  double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
  const size_t total = out.size() / 2;
  const auto angle = [&](size_t frame) { return 2 * M_PI * periods * static_cast<double>(frame) / length; };
  for (size_t frame = from; frame < total; ++frame) {
    const double sine = std::sin(angle(frame));
    const double cosine = std::cos(angle(frame));
    ss += sine * sine;
    sc += sine * cosine;
    cc += cosine * cosine;
    ys += out[2 * frame] * sine;
    yc += out[2 * frame] * cosine;
  }
  const double determinant = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / determinant;
  const double b = (yc * ss - ys * sc) / determinant;
  amplitude = std::hypot(a, b);
  double largest = 0;
  for (size_t frame = from; frame < total; ++frame) {
    const double expected = a * std::sin(angle(frame)) + b * std::cos(angle(frame));
    largest = std::max(largest, std::fabs(out[2 * frame] - expected));
  }
  return largest / amplitude;
}

// Renders three passes and more of a looping voice in odd blocks.
std::vector<float> renderLoop(platform::AudioMixer& mixer, size_t converted) {
  const size_t total = converted * 3 + 1000;
  std::vector<float> out(total * 2);
  for (size_t done = 0, block = 1; done < total; done += block, block = block * 7 % 1031) {
    block = std::min(block, total - done);
    mixer.render(out.data() + done * 2, block);
  }
  return out;
}

struct LoopCase {
  Case rates;
  int frames;  // of 25-sample periods of the 441 Hz sine at 11025 Hz
};
const LoopCase kLoopCases[] = {{{11025, 44100}, 2200}, {{11025, 48000}, 2200}, {{11025, 48000}, 50},
                               {{44100, 48000}, 44101}, {{22050, 44100}, 49}};

// Sounds of half a second of their rate and 0, 1, 7 or 4321 frames more,
// for every pair of rates a sound and a device commonly have: a length is
// seldom whole seconds, and each converts at its own rate pair.
std::vector<LoopCase> lengthCases() {
  const Case pairs[] = {{11025, 44100}, {11025, 48000}, {22050, 48000}, {44100, 48000}, {48000, 44100}, {96000, 44100}};
  std::vector<LoopCase> cases;
  for (const Case& rates : pairs) {
    for (const int extra : {0, 1, 7, 4321}) cases.push_back({rates, rates.sourceRate / 2 + extra});
  }
  return cases;
}

// A low-rate loop converted ahead wraps without a seam: a sine of whole
// periods, looped and read in odd blocks, stays one sine across each wrap.
// Its length at the mixer's rate is whole frames, so the sine's period there
// is the converted length over the periods in it.  The WAV's 16 bits leave
// a noise floor near -90 dB.
TEST_F(ResampledSoundTest, ALoopConvertedAheadRunsItsEndIntoItsStartSmoothly) {
  for (const LoopCase& c : kLoopCases) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.rates.sourceRate) + " Hz on " +
                 std::to_string(c.rates.deviceRate) + " Hz");
    std::vector<int16_t> samples(static_cast<size_t>(c.frames));
    const double periods = std::round(c.frames / 25.0);
    for (size_t k = 0; k < samples.size(); ++k) {
      samples[k] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * periods * static_cast<double>(k) / c.frames)));
    }
    folder.write("loop.wav", pcmWave(samples, 1, c.rates.sourceRate));
    platform::AudioMixer mixer(c.rates.deviceRate);
    TDirectSoundPlayer player(&mixer);
    ASSERT_TRUE(player.play(folder.file("loop.wav"), 0, 100, true));
    const double converted = std::round(c.frames * static_cast<double>(c.rates.deviceRate) / c.rates.sourceRate);
    const std::vector<float> out = renderLoop(mixer, static_cast<size_t>(converted));
    double amplitude = 0;
    // From past the sound's abrupt first start on.
    EXPECT_LT(largestDepartureFromASine(out, 400, periods, converted, amplitude), 3e-4);
    EXPECT_NEAR(amplitude, 16000.0 / 32768, 1e-3);
    EXPECT_TRUE(player.isPlaying(folder.file("loop.wav")));
  }
}

// Without the WAV's noise, the wrap is as clean as the converter: within
// 100 dB of the sine everywhere, the seam included, at every length: the
// converted sound has its length at the new rate in whole frames.
TEST_F(ResampledSoundTest, ALoopOfExactFramesWrapsWithinAHundredDecibels) {
  std::vector<LoopCase> cases(std::begin(kLoopCases), std::end(kLoopCases));
  for (const LoopCase& c : lengthCases()) cases.push_back(c);
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.rates.sourceRate) + " Hz on " +
                 std::to_string(c.rates.deviceRate) + " Hz");
    const double periods = std::round(c.frames / 25.0);
    std::vector<float> frames(static_cast<size_t>(c.frames) * 2);
    for (size_t k = 0; k < frames.size() / 2; ++k) {
      frames[2 * k] = frames[2 * k + 1] =
          static_cast<float>(0.5 * std::sin(2 * M_PI * periods * static_cast<double>(k) / c.frames));
    }
    platform::ResampledSound sound = platform::resampleSound(frames, c.rates.sourceRate, c.rates.deviceRate);
    const size_t converted = sound.frames.size() / 2;
    ASSERT_EQ(static_cast<double>(converted),
              std::round(c.frames * static_cast<double>(c.rates.deviceRate) / c.rates.sourceRate));
    platform::AudioMixer mixer(c.rates.deviceRate);
    const auto voice = mixer.add(
        std::make_shared<platform::PcmSource>(std::make_shared<const std::vector<float>>(std::move(sound.frames)),
                                              std::make_shared<const platform::PcmLoopSeam>(std::move(sound.seam))),
        0);
    mixer.play(voice, true, true);
    const std::vector<float> out = renderLoop(mixer, converted);
    double amplitude = 0;
    // The first pass starts from silence; from the second on, every frame
    // has the loop around it.
    EXPECT_LT(20 * std::log10(largestDepartureFromASine(out, converted, periods, static_cast<double>(converted),
                                                        amplitude)),
              -100);
    EXPECT_NEAR(amplitude, 0.5, 1e-4);
  }
}

}  // namespace
