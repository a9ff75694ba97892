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
      cpuTimes[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Time of one benchmark divided by another's; 0 when either is missing.
  double ratio(const std::string& name, const std::string& reference) const {
    return ratioOf(times, name, reference);
  }
  // The same of the CPU times: on a busy machine the steadier figure.
  double cpuRatio(const std::string& name, const std::string& reference) const {
    return ratioOf(cpuTimes, name, reference);
  }
  std::map<std::string, double> times;
  std::map<std::string, double> cpuTimes;

 private:
  static double ratioOf(const std::map<std::string, double>& of, const std::string& name,
                        const std::string& reference) {
    const auto a = of.find(name);
    const auto b = of.find(reference);
    if (a == of.end() || b == of.end() || b->second <= 0) return 0;
    return a->second / b->second;
  }
};
