// The GL device on Mesa's llvmpipe beside the software device: whole frames
// drawn to the end (GL waited for), without llvmpipe's helper threads and with
// its default; and the CPU side of a frame alone, what a GPU's user pays:
// simulation, lighting, batching and the GL calls, without waiting for the rasteriser.
#include <benchmark/benchmark.h>

#include "gl_rig.h"

namespace {

void GlWholeFrame(benchmark::State& state, BenchScene which, FrameSize size, std::optional<int> threads) {
  GlRig rig(which, size, threads);
  if (!rig.Started()) {
    state.SkipWithError("no GL context");
    return;
  }
  for (auto _ : state) {
    rig.RunOneFrame();
    rig.Device().Finish();
  }
  state.counters["pixels"] = static_cast<double>(size.Pixels());
}

void GlFrameSubmission(benchmark::State& state, BenchScene which, FrameSize size) {
  GlRig rig(which, size, std::nullopt);
  if (!rig.Started()) {
    state.SkipWithError("no GL context");
    return;
  }
  for (auto _ : state) {
    rig.RunOneFrame();
    rig.Device().Flush();
    state.PauseTiming();
    rig.Device().Finish();
    state.ResumeTiming();
  }
}

[[maybe_unused]] const bool registered = [] {
  for (const BenchScene scene : kBenchScenes) {
    for (const FrameSize size : kFrameSizes) {
      benchmark::RegisterBenchmark(GlFrameName(scene, size, 0).c_str(), GlWholeFrame, scene, size, 0)
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(GlFrameName(scene, kFullHd, std::nullopt).c_str(), GlWholeFrame, scene, kFullHd,
                                 std::nullopt)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(GlSubmissionName(scene, kFullHd).c_str(), GlFrameSubmission, scene, kFullHd)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
