// Way finding: one findWay on screens as game makers draw them, and on
// way-point graphs that grow until one search takes longer than a frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/way_screens.h"
#include "player/scene/way_system.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/way_points.h"

namespace {

constexpr double kFrameMs = 16.0;
// Every grid up to 20 x 20 and every row up to 60 diamonds stays below
// this per search.
constexpr double kGoalMs = 1.0;
// Graphs grow until a single search takes this long.
constexpr double kProbeLimitMs = 40.0;

// Plans the screen's walks in turn, one per iteration.
void planWalks(benchmark::State& state, const TWayScreen& screen) {
  TWaySystem way;
  way.placeOnScreen(screen.screen, screen.walks.front().from, 0);
  size_t next = 0;
  size_t found = 0;
  for (auto _ : state) {
    const TWayWalk& walk = screen.walks[next];
    next = (next + 1) % screen.walks.size();
    found += way.findWay(walk.target, walk.from, walk.destination) ? 1 : 0;
  }
  benchmark::DoNotOptimize(found);
  state.counters["ways found"] =
      benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()) * 100.0);
}

void scenery(benchmark::State& state) {
  TGameBuilder game;
  const TWayScreen screen = buildSceneryScreen(game, static_cast<int>(state.range(0)),
                                               static_cast<int>(state.range(1)), 20261215u);
  planWalks(state, screen);
}

// Placing a person on a screen whose way points give sizes far above and
// on it: the scale table is built at each placement.
void placeBesideAFarWayPoint(benchmark::State& state) {
  TGameBuilder game;
  const TDataHandle screen = game.create(table::kScreens, game.game(), kElemScreenLinks);
  TWayPointBuilder points(game, screen);
  points.add(TPoint(100, -2000000000), 50);
  points.add(TPoint(100, 100), 100);
  TWaySystem way;
  for (auto _ : state) {
    way.placeOnScreen(screen, TPoint(100, 100), 480);
    benchmark::DoNotOptimize(way.getScaleTable().data());
  }
}

using TGraphMaker = std::function<TWayScreen(TGameBuilder&, int)>;

// Milliseconds of one search on the graph of that size.
double probe(const TGraphMaker& make, int size) {
  TGameBuilder game;
  const TWayScreen screen = make(game, size);
  TWaySystem way;
  const TWayWalk& walk = screen.walks.front();
  way.placeOnScreen(screen.screen, walk.from, 0);
  const auto start = std::chrono::steady_clock::now();
  way.findWay(walk.target, walk.from, walk.destination);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Registers the sizes from the first up to the one whose probe passes the
// limit.
void registerGrowing(const std::string& name, const TGraphMaker& make, int first, int limit) {
  for (int size = first; size <= limit; ++size) {
    benchmark::RegisterBenchmark((name + "/" + std::to_string(size)).c_str(),
                                 [make, size](benchmark::State& state) {
                                   TGameBuilder game;
                                   planWalks(state, make(game, size));
                                 })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.2)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    if (probe(make, size) > kProbeLimitMs) break;
  }
}

// The console output, and the median time of each benchmark in
// milliseconds.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians[run.run_name.function_name] = run.GetAdjustedRealTime() *
                                              benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                                              benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

// The first size of the graph named whose median search passes a frame.
void reportFrameSize(const MedianReporter& reporter, const std::string& name, const char* what) {
  int largestWithin = 0;
  for (int size = 1; size < 1000; ++size) {
    const auto found = reporter.medians.find(name + "/" + std::to_string(size));
    if (found == reporter.medians.end()) continue;
    if (found->second > kFrameMs) {
      std::printf("%s: one search passes %.0f ms at size %d (median %.2f ms); size %d took %.2f ms\n", what, kFrameMs,
                  size, found->second, largestWithin,
                  largestWithin ? reporter.medians.at(name + "/" + std::to_string(largestWithin)) : 0.0);
      return;
    }
    largestWithin = size;
  }
  std::printf("%s: no size measured passed %.0f ms (largest %d)\n", what, kFrameMs, largestWithin);
}

// The slowest median search of the graphs named up to size last.
void reportGoal(const MedianReporter& reporter, const std::string& name, const char* what, int last) {
  int slowest = 0;
  for (int size = 1; size <= last; ++size) {
    const auto found = reporter.medians.find(name + "/" + std::to_string(size));
    if (found == reporter.medians.end()) continue;
    if (!slowest || found->second > reporter.medians.at(name + "/" + std::to_string(slowest))) slowest = size;
  }
  if (!reporter.medians.count(name + "/" + std::to_string(last))) {
    std::printf("%s up to size %d: not measured that far (a search passed %.0f ms before)\n", what, last,
                kProbeLimitMs);
    return;
  }
  const double slowestMs = reporter.medians.at(name + "/" + std::to_string(slowest));
  std::printf("%s up to size %d: slowest median %.4f ms at size %d, %s %.0f ms\n", what, last, slowestMs, slowest,
              slowestMs < kGoalMs ? "below" : "NOT below", kGoalMs);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int points : {20, 30, 40}) {
    for (int vertices : {50, 500, 2000}) {
      benchmark::RegisterBenchmark("BM_FindWayScenery", scenery)
          ->Args({points, vertices})
          ->ArgNames({"points", "vertices"})
          ->Unit(benchmark::kMicrosecond)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
    }
  }
  benchmark::RegisterBenchmark("BM_PlaceBesideAFarWayPoint", placeBesideAFarWayPoint)
      ->Unit(benchmark::kMicrosecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
  registerGrowing("BM_FindWayGrid", buildGridScreen, 2, 40);
  registerGrowing("BM_FindWayDiamondRow", buildDiamondRowScreen, 2, 60);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reportFrameSize(reporter, "BM_FindWayGrid", "k x k grid");
  reportFrameSize(reporter, "BM_FindWayDiamondRow", "row of n diamonds");
  reportGoal(reporter, "BM_FindWayGrid", "k x k grid", 20);
  reportGoal(reporter, "BM_FindWayDiamondRow", "row of n diamonds", 60);
  return 0;
}
