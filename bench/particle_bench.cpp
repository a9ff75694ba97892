// Particle simulation: the cost of one 25 ms step per live particle from
// 250 to 30,000 particles, the heap allocations inside steps (there must be
// none), loading with ten seconds of lead time, and the frame after a 10 s
// stall, which the step clock caps.
#include <benchmark/benchmark.h>

// The replaced operator new and delete below stand on malloc and free;
// GCC sees those pairs where it inlines a delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "player/graphics/particle_settings.h"
#include "player/graphics/particle_system.h"
#include "player/platform/clock.h"
#include "player/scene/particle_step_clock.h"

namespace {

std::atomic<long> gAllocations{0};

uint32_t gNow = 1000;
uint32_t benchClock() { return gNow; }

constexpr int kLife = 100;

// A smoke column: tiled quads, two colour stages, a radial force, lives of
// kLife steps, so that `particles` live once it is under way.
TParticleSettings smoke(int particles, int materialMode) {
  TParticleSettings p;
  p.renderKind = kParticleQuads;
  p.materialMode = materialMode;
  p.emitterType = 1;
  p.emitterDepth = 1.0f;
  p.tilesX = p.tilesY = 2;
  p.maxParticles = particles;
  p.perTime = static_cast<float>(particles) / kLife;
  p.minLife = p.maxLife = kLife;
  p.activeStages = 2;
  p.blendColors[0] = 0x404040;
  p.blendColors[1] = 0x0000FF;
  for (int k = 0; k < 2; ++k) {
    p.colorCurves[k].resize(100);
    for (int t = 0; t < 100; ++t) p.colorCurves[k][static_cast<size_t>(t)] = static_cast<float>(t) / 99.0f;
  }
  p.forceType = 2;
  p.forceStrength = 0.002f;
  p.forceY = -1.0f;
  return p;
}

void step(benchmark::State& state, int materialMode) {
  const int particles = static_cast<int>(state.range(0));
  TParticleSystem system;
  system.load(smoke(particles, materialMode), 5);
  long stepped = 0;
  const long allocationsBefore = gAllocations.load();
  for (auto _ : state) {
    stepped += system.getLiveCount();
    system.step();
  }
  const long allocations = gAllocations.load() - allocationsBefore;
  benchmark::DoNotOptimize(system.getVertices());
  state.counters["live"] = system.getLiveCount();
  state.counters["per particle"] =
      benchmark::Counter(static_cast<double>(stepped), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations"] = static_cast<double>(allocations);
  if (allocations != 0) state.SkipWithError("a step allocated");
}

void BM_ParticleStep(benchmark::State& state) { step(state, 1); }
void BM_ParticleStepDepthSorted(benchmark::State& state) { step(state, 0); }

void BM_LoadWithTenSecondsLeadTime(benchmark::State& state) {
  const int particles = static_cast<int>(state.range(0));
  const long allocationsBefore = gAllocations.load();
  for (auto _ : state) {
    TParticleSystem system;
    system.load(smoke(particles, 1), 10);
    benchmark::DoNotOptimize(system.getLiveCount());
  }
  // A load sizes its arrays once: the count shows the counter counts.
  state.counters["allocations per load"] =
      static_cast<double>(gAllocations.load() - allocationsBefore) / static_cast<double>(state.iterations());
}

// A frame 10 s after the last: at most the clock's cap of steps runs.
void BM_FrameAfterTenSecondStall(benchmark::State& state) {
  const int particles = static_cast<int>(state.range(0));
  platform::setClockSource(benchClock);
  TParticleSystem system;
  system.load(smoke(particles, 1), 5);
  TParticleStepClock clock;
  clock.restart();
  int most = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gNow += 10000;
    state.ResumeTiming();
    const int steps = clock.takeSteps();
    for (int i = 0; i < steps; ++i) system.step();
    most = std::max(most, steps);
  }
  platform::setClockSource(nullptr);
  state.counters["steps"] = most;
  if (most > TParticleStepClock::kMaxStepsPerFrame) state.SkipWithError("the catch-up ran past the cap");
}

}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

BENCHMARK(BM_ParticleStep)->Arg(250)->Arg(1000)->Arg(10000)->Arg(30000);
BENCHMARK(BM_ParticleStepDepthSorted)->Arg(250)->Arg(1000)->Arg(10000)->Arg(30000);
BENCHMARK(BM_LoadWithTenSecondsLeadTime)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAfterTenSecondStall)->Arg(30000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
