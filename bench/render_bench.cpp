// The software device behind the saver: whole frames at three sizes and four
// thread counts and each pass of a frame, on the steady-state scenes; the
// opening's frame, and the average frame of a run from its start.
#include <benchmark/benchmark.h>

#include <memory>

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

// The same opening frame again and again: the scene is put back before each.
void OpeningFrame(benchmark::State& state, FrameSize size) {
  SoftRig rig(BenchScene::Default, size, 1, kOpeningFrames);
  const auto start = std::make_unique<Scene>(rig.GetScene());
  for (auto _ : state) {
    state.PauseTiming();
    rig.GetScene() = *start;
    state.ResumeTiming();
    rig.RunOneFrame();
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(size.Pixels());
}

// A run's first frames from its start, as the saver shows them; one iteration is the whole run.
void RunAverage(benchmark::State& state, FrameSize size) {
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<SoftRig>(BenchScene::Default, size, 1, 0);
    state.ResumeTiming();
    for (int frame = 0; frame < kSteadyStateFrames; ++frame) rig->RunOneFrame();
    benchmark::ClobberMemory();
    state.PauseTiming();
    rig.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = kSteadyStateFrames;
}

// The back buffer as the frame has it when the pass runs: everything before
// the pass drawn once; the pass then runs again and again over it (additive
// passes saturate a little more each time, which costs the same). Each
// iteration ends with the back buffer's pixels asked for, which draws them.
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
    rig.BackBuffer();  // the device draws what the pass handed it
    benchmark::ClobberMemory();
  }
}

[[maybe_unused]] const bool registered = [] {
  for (const BenchScene scene : kBenchScenes) {
    for (const FrameSize size : kFrameSizes) {
      for (const int threads : kDeviceThreadCounts) {
        benchmark::RegisterBenchmark(FrameName(scene, size, threads).c_str(), WholeFrame, scene, size, threads)
            ->Unit(benchmark::kMillisecond);
      }
    }
    for (const FramePass pass : kFramePasses) {
      benchmark::RegisterBenchmark(PassName(scene, pass, kFullHd).c_str(), OnePass, scene, pass, kFullHd)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RegisterBenchmark(OpeningName(kFullHd).c_str(), OpeningFrame, kFullHd)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(RunAverageName(kFullHd).c_str(), RunAverage, kFullHd)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(1);
  return true;
}();

}  // namespace
