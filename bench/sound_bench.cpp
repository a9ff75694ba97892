// The sound path's costs: the mixer's work for one second of stereo output
// with 32 voices playing (goal: below 5 ms of one core), a WAV's rate
// conversion against swresample's own, and the streaming player's start
// latency for an MP3, from play to the first mixed sample.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "player/files/file_path.h"
#include "player/media/sound_manager.h"
#include "player/platform/audio_mixer.h"
#include "player/platform/audio_output.h"
#include "player/platform/audio_source.h"
#include "player/platform/band_limited_resampler.h"
#include "player/platform/resampler_engine.h"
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

// A WAV's conversion when it is loaded, with its loop seam, side by side
// with swresample converting the same ten seconds by itself: once set up as
// every sound path sets it up (the ratio's reference), once with its
// defaults.
constexpr int kConvertedSeconds = 10;
constexpr int kConversions[][2] = {{11025, 44100}, {11025, 48000}, {44100, 48000}, {96000, 44100}};

// Frames more than the ten seconds, for the side-by-side lines: a sound's
// length is seldom a whole number of its rate's seconds.
constexpr size_t kExtraFrames[] = {0, 1, 7, 4321};

std::vector<float> stereoSine(int rate, size_t extra = 0) {
  std::vector<float> frames((static_cast<size_t>(rate) * kConvertedSeconds + extra) * 2);
  for (size_t i = 0; i < frames.size(); ++i) frames[i] = 0.5f * std::sin(0.05f * static_cast<float>(i / 2));
  return frames;
}

constexpr int kSideBySideRounds = 21;

template <typename Work>
double threadMilliseconds(Work work) {
  timespec start;
  timespec end;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  work();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  return (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_Resample(benchmark::State& state) {
  const auto from = static_cast<int>(state.range(0));
  const auto to = static_cast<int>(state.range(1));
  const std::vector<float> frames = stereoSine(from);
  for (auto _ : state) {
    platform::ResampledSound sound = platform::resampleSound(frames, from, to);
    benchmark::DoNotOptimize(sound.frames.data());
  }
}

// swresample converting the sound by itself.  As a conversion of a sound
// must, it makes the converted sound's memory; the sound goes in in pieces
// of 65536 frames, as resampleSound hands it over.  False when it does not
// start.
bool swresample(const std::vector<float>& frames, int from, int to, bool bandLimited) {
  constexpr size_t kPiece = 65536;
  const size_t count = frames.size() / 2;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  SwrContext* context = nullptr;
  swr_alloc_set_opts2(&context, &stereo, AV_SAMPLE_FMT_FLT, to, &stereo, AV_SAMPLE_FMT_FLT, from, 0, nullptr);
  if (!context || !(bandLimited ? platform::initBandLimitedResampler(context) : swr_init(context) >= 0)) {
    swr_free(&context);
    return false;
  }
  std::vector<float> out((count * static_cast<size_t>(to) / static_cast<size_t>(from) + 8192) * 2);
  size_t made = 0;
  const auto convert = [&](const float* piece, size_t pieceFrames) {
    const auto* input = reinterpret_cast<const uint8_t*>(piece);
    auto* output = reinterpret_cast<uint8_t*>(out.data() + 2 * made);
    const int got = swr_convert(context, &output, static_cast<int>(out.size() / 2 - made), piece ? &input : nullptr,
                                static_cast<int>(pieceFrames));
    made += static_cast<size_t>(std::max(got, 0));
  };
  for (size_t at = 0; at < count; at += kPiece) convert(frames.data() + 2 * at, std::min(kPiece, count - at));
  // What swresample still holds.
  convert(nullptr, 0);
  benchmark::DoNotOptimize(out.data());
  swr_free(&context);
  return true;
}

void runSwresample(benchmark::State& state, bool bandLimited) {
  const auto from = static_cast<int>(state.range(0));
  const auto to = static_cast<int>(state.range(1));
  const std::vector<float> frames = stereoSine(from);
  for (auto _ : state) {
    if (!swresample(frames, from, to, bandLimited)) {
      state.SkipWithError("swresample did not start");
      return;
    }
  }
}
void BM_Swresample(benchmark::State& state) { runSwresample(state, true); }
void BM_SwresampleWithDefaults(benchmark::State& state) { runSwresample(state, false); }

void conversionArguments(benchmark::internal::Benchmark* benchmark) {
  for (const auto& rates : kConversions) benchmark->Args({rates[0], rates[1]});
  benchmark->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_Resample)->Apply(conversionArguments);
BENCHMARK(BM_Swresample)->Apply(conversionArguments);
BENCHMARK(BM_SwresampleWithDefaults)->Apply(conversionArguments);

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

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Without colours, so that the lines below start their lines.
  benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Side by side: the two conversions by turns, so that a busy machine's
  // slow spells fall on both; the medians of the thread's processor time.
  // Goal: a ratio of at most 1.2, at every length.
  for (const auto& rates : kConversions) {
    for (const size_t extra : kExtraFrames) {
      const std::vector<float> frames = stereoSine(rates[0], extra);
      std::vector<double> ours;
      std::vector<double> theirs;
      for (int round = 0; round < kSideBySideRounds; ++round) {
        ours.push_back(threadMilliseconds([&] {
          platform::ResampledSound sound = platform::resampleSound(frames, rates[0], rates[1]);
          benchmark::DoNotOptimize(sound.frames.data());
        }));
        theirs.push_back(threadMilliseconds([&] { swresample(frames, rates[0], rates[1], true); }));
      }
      const double oursMedian = median(ours);
      const double theirsMedian = median(theirs);
      std::printf("resample %d->%d Hz, %d s and %zu frames: %.2f ms per s of sound, swresample %.2f ms, ratio %.3f\n",
                  rates[0], rates[1], kConvertedSeconds, extra, oursMedian / kConvertedSeconds,
                  theirsMedian / kConvertedSeconds, oursMedian / theirsMedian);
    }
  }
  return 0;
}
