#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The console reporter that also keeps each benchmark's real time per
// iteration, so that a benchmark program can print ratios at its end.
// With repetitions the median stands; the other aggregates are no times.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Time of one benchmark divided by another's; 0 when either is missing.
  double ratio(const std::string& name, const std::string& reference) const {
    const auto a = times.find(name);
    const auto b = times.find(reference);
    if (a == times.end() || b == times.end() || b->second <= 0) return 0;
    return a->second / b->second;
  }
  std::map<std::string, double> times;
};
