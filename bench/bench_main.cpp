// Runs every benchmark in one process, then prints the summary table.
#include <benchmark/benchmark.h>

#include "result_table.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummaryTable(reporter);
  benchmark::Shutdown();
  return 0;
}
