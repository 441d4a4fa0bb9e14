// RatioReporter: the console report of a benchmark run that also keeps each
// benchmark's best CPU time per iteration, so that a program can print the
// ratio of its own work to the plain work at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> times;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const auto it = times.find(run.run_name.function_name);
      const double t = run.GetAdjustedCPUTime();
      if (it == times.end() || t < it->second) times[run.run_name.function_name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // "ratio OURS/THEIRS = r" and the note, when both ran.
  void PrintRatio(const std::string& ours, const std::string& theirs, const char* note = "") {
    if (times.count(ours) && times.count(theirs))
      std::printf("ratio %s/%s = %.3f%s\n", ours.c_str(), theirs.c_str(), times[ours] / times[theirs], note);
  }
};
