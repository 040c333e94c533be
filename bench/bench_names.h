#pragma once
#include <optional>
#include <string>

#include "bench_sizes.h"
#include "steady_scene.h"

// The benchmarks' names, shared by their registration and the summary table.

inline constexpr BenchScene kBenchScenes[] = {BenchScene::Default, BenchScene::Dense};
inline constexpr int kDeviceThreadCounts[] = {1, 2, 4, 8};

enum class PixmanMask { Transformed, Prescaled };

// The normal spark pass is measured on its own, next to pixman.
enum class FramePass { ReflectedGlows, ReflectedSparks, Floor0, Floor1, Overlay };
inline constexpr FramePass kFramePasses[] = {FramePass::ReflectedGlows, FramePass::ReflectedSparks, FramePass::Floor0,
                                             FramePass::Floor1, FramePass::Overlay};

inline const char* FramePassName(FramePass pass) {
  switch (pass) {
    case FramePass::ReflectedGlows: return "glows-mirror";
    case FramePass::ReflectedSparks: return "sparks-mirror";
    case FramePass::Floor0: return "floor0+glows";
    case FramePass::Floor1: return "floor1+glows";
    case FramePass::Overlay: return "overlay";
  }
  return "";
}

inline std::string SparkPassName(BenchScene scene, FrameSize size) {
  return std::string("SparkPass/") + BenchSceneName(scene) + "/" + size.Name();
}
inline std::string PixmanSparksName(BenchScene scene, FrameSize size, PixmanMask mask) {
  return std::string("PixmanSparks/") + BenchSceneName(scene) + "/" + size.Name() +
         (mask == PixmanMask::Transformed ? "/transformed" : "/prescaled");
}
inline std::string FrameName(BenchScene scene, FrameSize size, int threads) {
  return std::string("Frame/") + BenchSceneName(scene) + "/" + size.Name() + "/threads:" + std::to_string(threads);
}
// The GL device on llvmpipe with that many helper threads (none: its default).
inline std::string GlFrameName(BenchScene scene, FrameSize size, std::optional<int> threads) {
  return std::string("GlFrame/") + BenchSceneName(scene) + "/" + size.Name() + "/lp-threads:" +
         (threads ? std::to_string(*threads) : std::string("default"));
}
inline std::string GlSubmissionName(BenchScene scene, FrameSize size) {
  return std::string("GlSubmission/") + BenchSceneName(scene) + "/" + size.Name();
}
inline std::string PassName(BenchScene scene, FramePass pass, FrameSize size) {
  return std::string("Pass/") + BenchSceneName(scene) + "/" + FramePassName(pass) + "/" + size.Name();
}
// A frame of the opening (the floor covers the picture, bar and logo over it)
// and the average frame over a run's first frames, default settings, one thread.
inline std::string OpeningName(FrameSize size) { return "Opening/default/" + size.Name(); }
inline std::string RunAverageName(FrameSize size) {
  return "RunAverage/default/" + size.Name() + "/frames:" + std::to_string(kSteadyStateFrames);
}
inline std::string MemsetName(FrameSize size) { return "Memset/" + size.Name(); }
inline std::string AddFrameName(FrameSize size) { return "AddFrame/" + size.Name(); }
inline constexpr const char* kSimStepName = "SimStep/full";
inline std::string SimStepName(BenchScene scene) { return std::string("SimStep/") + BenchSceneName(scene); }
