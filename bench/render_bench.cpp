// The software device behind the saver: whole frames at three sizes and each
// pass of a frame, on the steady-state scenes.
#include <benchmark/benchmark.h>

#include "soft_rig.h"

namespace {

void WholeFrame(benchmark::State& state, BenchScene which, FrameSize size, int threads) {
  SoftRig rig(which, size, threads);
  for (auto _ : state) {
    rig.RunOneFrame();
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(size.Pixels());
}

// The back buffer as the frame has it when the pass runs: everything before
// the pass drawn once; the pass then runs again and again over it (additive
// passes saturate a little more each time, which costs the same).
void OnePass(benchmark::State& state, BenchScene which, FramePass pass, FrameSize size) {
  SoftRig rig(which, size);
  FramePasses& passes = rig.Passes();
  Scene& scene = rig.GetScene();
  if (pass == FramePass::Overlay) {
    scene.clock.stepCount = 200;  // the opening: bar and logo
    scene.clock.frameTimeMs = 30;
  }
  passes.ClearBackBuffer();
  for (auto _ : state) {
    switch (pass) {
      case FramePass::ReflectedGlows: passes.DrawFloorAndGlows(0, -1.0f); break;
      case FramePass::ReflectedSparks: passes.DrawSparks(-1.0f); break;
      case FramePass::Floor0: passes.DrawFloorAndGlows(0, 1.0f); break;
      case FramePass::Floor1: passes.DrawFloorAndGlows(1, 1.0f); break;
      case FramePass::Overlay: passes.DrawOpeningOverlay(); break;
    }
    benchmark::ClobberMemory();
  }
}

[[maybe_unused]] const bool registered = [] {
  for (const BenchScene scene : kBenchScenes) {
    for (const FrameSize size : kFrameSizes) {
      benchmark::RegisterBenchmark(FrameName(scene, size, 1).c_str(), WholeFrame, scene, size, 1)
          ->Unit(benchmark::kMillisecond);
    }
    for (const int threads : kDeviceThreadCounts) {
      if (threads == 1) continue;
      benchmark::RegisterBenchmark(FrameName(scene, kFullHd, threads).c_str(), WholeFrame, scene, kFullHd, threads)
          ->Unit(benchmark::kMillisecond);
    }
    for (const FramePass pass : kFramePasses) {
      benchmark::RegisterBenchmark(PassName(scene, pass, kFullHd).c_str(), OnePass, scene, pass, kFullHd)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
