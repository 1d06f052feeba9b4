// SPDX-License-Identifier: MIT

#pragma once

// The Google Benchmark reporter of the benchmarks that run their cases in repetitions and print
// ratios of medians beside their goals: it passes the runs to the console and keeps each case's
// median real time and counters over its repetitions (a single run's figures when there is
// only one).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace sceneview {

class MedianReporter : public benchmark::ConsoleReporter {
  public:
    // Colour codes only for a terminal: a reporter made here keeps the options it is given,
    // whatever --benchmark_color says.
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!(single || median) || run.iterations == 0) continue;
            const std::string name = run.run_name.str();
            timeOf[name] = run.GetAdjustedRealTime();
            for (const auto& [counter, value] : run.counters) counterOf[name][counter] = value;
        }
    }

    // Real time an iteration, by the case's name ("Frame", "Frame/iterations:100/manual_time").
    std::map<std::string, double> timeOf;
    // Counters by the case's name, then the counter's.
    std::map<std::string, std::map<std::string, double>> counterOf;
};

}  // namespace sceneview
