// One simulation step (runners shed, then sparks age): with both pools full,
// and in the benchmarks' steady-state scenes.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_names.h"

namespace {

// Steps before the scene is restored, well inside the runners' time on the floor.
constexpr int kStepsPerRestore = 64;

void StepScene(benchmark::State& state, const Scene& start) {
  auto scene = std::make_unique<Scene>(start);
  int steps = 0;
  for (auto _ : state) {
    StepRunners(scene->runners, scene->sparks, scene->random);
    StepSparks(scene->sparks);
    benchmark::DoNotOptimize(scene->sparks.cursor);
    if (++steps == kStepsPerRestore) {
      state.PauseTiming();
      *scene = start;
      steps = 0;
      state.ResumeTiming();
    }
  }
  const auto& runners = start.runners.slots;
  const auto& sparks = start.sparks.slots;
  state.counters["runners"] =
      static_cast<double>(std::count_if(runners.begin(), runners.end(), [](const Runner& r) { return r.state >= 0; }));
  state.counters["sparks"] =
      static_cast<double>(std::count_if(sparks.begin(), sparks.end(), [](const Spark& s) { return s.lift >= 0; }));
}

[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark(kSimStepName, [](benchmark::State& state) { StepScene(state, *FullPoolsScene()); });
  for (const BenchScene scene : kBenchScenes) {
    benchmark::RegisterBenchmark(SimStepName(scene).c_str(), [scene](benchmark::State& state) {
      StepScene(state, *SteadyScene(scene, kFullHd.width, kFullHd.height));
    });
  }
  return true;
}();

}  // namespace
