#pragma once
// The ratios the Google Benchmark programs print after their table: each figure beside the
// anchor measured in the same run. The reporter keeps every run's time per iteration by the
// run's name (of repeated runs, their median), so that a program names only its pairs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration) {
        seconds_[run.benchmark_name()] = seconds_per_iteration(run);
      } else if (run.aggregate_name == "median") {
        seconds_[run.run_name.str()] = seconds_per_iteration(run);
      }
    }
  }

  // The time of the run of this name, or else of the first whose name goes on with its
  // settings after a "/"; none when no such run ran.
  std::optional<double> seconds(std::string_view name) const {
    const auto found = seconds_.lower_bound(std::string(name));
    if (found == seconds_.end()) return std::nullopt;
    const std::string_view key = found->first;
    if (key == name || (key.starts_with(name) && key.substr(name.size()).starts_with("/"))) {
      return found->second;
    }
    return std::nullopt;
  }

  // "text: ratio" of the measured run to its anchor, when both ran.
  void print_ratio(std::string_view text, std::string_view measured,
                   std::string_view anchor) const {
    const auto figure = seconds(measured);
    const auto base = seconds(anchor);
    if (!figure || !base || *base <= 0) return;
    std::printf("%.*s: %.2f\n", static_cast<int>(text.size()), text.data(), *figure / *base);
  }

 private:
  static double seconds_per_iteration(const Run& run) {
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }

  std::map<std::string, double, std::less<>> seconds_;
};

// Runs the benchmarks the command line names, then hands their times to `print`.
template <class Print>
int run_with_ratios(int argc, char** argv, Print print) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  print(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace zelto::bench
