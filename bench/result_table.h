#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// The figure of one benchmark: the median over repetitions when there are
// several, else the single run.
struct BenchFigure {
  double nsPerIteration = 0;
  std::map<std::string, double> counters;
};

// Shows the medians (or the single runs) as the console does, and keeps them
// for the summary table.
class CollectingReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  std::optional<BenchFigure> Find(const std::string& name) const;

 private:
  std::map<std::string, BenchFigure> figures_;
};

// The figures and ratios the performance goals are judged by.
void PrintSummaryTable(const CollectingReporter& results);
