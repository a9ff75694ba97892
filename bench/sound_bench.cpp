// The sound path's costs: the mixer's work for one second of stereo output
// with 32 voices playing (goal: below 5 ms of one core), and the streaming
// player's start latency for an MP3, from play to the first mixed sample.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "player/files/file_path.h"
#include "player/media/sound_manager.h"
#include "player/platform/audio_mixer.h"
#include "player/platform/audio_output.h"
#include "player/platform/audio_source.h"
#include "player/platform/band_limited_resampler.h"
#include "tests/media/encoded_tone.h"

namespace {

constexpr int kRate = 44100;
constexpr size_t kDeviceFrames = 1024;

class ManualOutput : public platform::AudioOutput {
 public:
  int rate() const override { return kRate; }
  void attach(platform::AudioMixer*) override {}
};

void BM_MixThirtyTwoVoicesForOneSecond(benchmark::State& state) {
  platform::AudioMixer mixer(kRate);
  // Voices of different lengths, looping, each at its own level and balance;
  // every other one converted from 11025 Hz when loaded, so that its loop
  // wraps through its seam.
  for (int v = 0; v < 32; ++v) {
    const int rate = v % 2 ? 11025 : kRate;
    std::vector<float> frames(static_cast<size_t>(rate / 2 + v * 997) * 2);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = 0.05f * std::sin(0.01f * static_cast<float>(i * (v + 1)));
    platform::ResampledSound sound = platform::resampleSound(frames, rate, kRate);
    auto samples = std::make_shared<const std::vector<float>>(std::move(sound.frames));
    auto seam = std::make_shared<const platform::PcmLoopSeam>(std::move(sound.seam));
    const auto voice = mixer.add(std::make_shared<platform::PcmSource>(samples, seam), 0);
    mixer.setLevels(voice, -v * 50, (v - 16) * 500);
    mixer.play(voice, true, true);
  }
  std::vector<float> out(kDeviceFrames * 2);
  for (auto _ : state) {
    for (size_t done = 0; done < static_cast<size_t>(kRate); done += kDeviceFrames) {
      mixer.render(out.data(), kDeviceFrames);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel("one iteration: one second of output");
}
BENCHMARK(BM_MixThirtyTwoVoicesForOneSecond)->Unit(benchmark::kMillisecond);

// The one conversion a low-rate WAV costs when it is loaded: ten seconds of
// 11025 Hz sound to the mixer's rate, with its loop seam.
void BM_ConvertTenSecondsFrom11025Hz(benchmark::State& state) {
  std::vector<float> frames(11025 * 10 * 2);
  for (size_t i = 0; i < frames.size(); ++i) frames[i] = 0.5f * std::sin(0.05f * static_cast<float>(i / 2));
  for (auto _ : state) {
    platform::ResampledSound sound = platform::resampleSound(frames, 11025, kRate);
    benchmark::DoNotOptimize(sound.frames.data());
  }
}
BENCHMARK(BM_ConvertTenSecondsFrom11025Hz)->Unit(benchmark::kMillisecond);

void BM_Mp3StartLatency(benchmark::State& state) {
  char folder[] = "/tmp/quelp-sound-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string mp3 = std::string(folder) + "/music.mp3";
  if (!writeEncodedTone(mp3, "mp3", 440, 5000, kRate)) {
    state.SkipWithError("no MP3 encoder");
    return;
  }
  std::vector<float> out(256 * 2);
  for (auto _ : state) {
    TSoundManager manager([] { return std::make_unique<ManualOutput>(); });
    manager.initialize(nullptr);
    const auto start = std::chrono::steady_clock::now();
    manager.play(mp3, 0, 100, false, 0);
    // The device asks for sound all the time; the first block that is not
    // silent ends the wait.
    bool heard = false;
    while (!heard && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
      manager.getMixer()->render(out.data(), 256);
      for (float sample : out) heard = heard || sample != 0.0f;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (!heard) state.SkipWithError("the MP3 was never heard");
  }
  std::remove(mp3.c_str());
  rmdir(folder);
}
BENCHMARK(BM_Mp3StartLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
