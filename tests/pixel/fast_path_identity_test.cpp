// Whole runs of the saver drawn twice, on the reference rasteriser and on the
// device's fast paths: every frame's back buffer must be the same, byte for byte.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>

#include "platform/clock.h"
#include "platform/soft/headless_window_system.h"
#include "platform/soft/soft_canvas.h"
#include "platform/soft/soft_device.h"
#include "render/render_scene_device.h"
#include "sim/frame_driver.h"

namespace {

class StillClock final : public Clock {
 public:
  std::uint32_t TickCount() override { return 77; }
  void Sleep(std::uint32_t) override {}
};

class NoPasses final : public FramePasses {
 public:
  void ClearBackBuffer() override {}
  void DrawFloorAndGlows(int, float) override {}
  void DrawSparks(float) override {}
  void DrawOpeningOverlay() override {}
  void PresentFrame() override {}
};

// The headless saver, as glimmerdash-render runs it, on one raster path.
class HeadlessSaver {
 public:
  HeadlessSaver(std::int32_t width, std::int32_t height, RasterPath path, const Settings& settings)
      : windows_(width, height),
        canvas_(&windows_),
        device_(canvas_, windows_, path),
        scene_(std::make_unique<Scene>()),
        settings_(settings),
        sceneDevice_({device_, windows_, canvas_}, clock_, *scene_, settings_) {
    scene_->sceneWidth = width;
    scene_->sceneHeight = height;
    started_ = sceneDevice_.Start(HeadlessWindowSystem::kWindow, *scene_);
    scene_->sceneWindow = HeadlessWindowSystem::kWindow;
  }
  ~HeadlessSaver() { sceneDevice_.Stop(); }

  bool Started() const { return started_; }
  // Carries on from a scene simulated elsewhere, at this saver's size.
  void TakeScene(const Scene& scene) {
    const std::int32_t width = scene_->sceneWidth, height = scene_->sceneHeight;
    *scene_ = scene;
    scene_->sceneWidth = width;
    scene_->sceneHeight = height;
    scene_->sceneWindow = HeadlessWindowSystem::kWindow;
  }
  void RunOneFrame() {
    RunFrame(*scene_, settings_, sceneDevice_.Passes(), clock_);
    scene_->clock.frameTimeMs = 30;  // a frame on time, for the timing bar
  }
  const PixelSurface& BackBuffer() { return *device_.Surface(DeviceSurface::BackBuffer); }

 private:
  HeadlessWindowSystem windows_;
  SoftCanvas canvas_;
  SoftDevice device_;
  StillClock clock_;
  std::unique_ptr<Scene> scene_;
  Settings settings_;
  RenderSceneDevice sceneDevice_;
  bool started_ = false;
};

struct RunCase {
  std::int32_t width, height;
  std::int32_t drawMode, startTime;
  int framesBefore;  // simulated without drawing first
  int framesDrawn;
};

std::string Describe(const RunCase& c) {
  return std::to_string(c.width) + "x" + std::to_string(c.height) + " style " + std::to_string(c.drawMode) +
         " StartTime " + std::to_string(c.startTime) + " from frame " + std::to_string(c.framesBefore);
}

void PrintTo(const RunCase& c, std::ostream* out) { *out << Describe(c); }

class FastPathIdentity : public testing::TestWithParam<RunCase> {};

TEST_P(FastPathIdentity, EveryFrameMatchesTheReference) {
  const RunCase& c = GetParam();
  Settings settings;
  settings.DrawMode = c.drawMode;
  settings.StartTime = c.startTime;
  ValidateSettings(settings);

  HeadlessSaver reference(c.width, c.height, RasterPath::Reference, settings);
  HeadlessSaver fast(c.width, c.height, RasterPath::Fast, settings);
  ASSERT_TRUE(reference.Started());
  ASSERT_TRUE(fast.Started());
  if (c.framesBefore > 0) {
    auto scene = std::make_unique<Scene>();
    ResetScene(*scene, 77);
    NoPasses passes;
    StillClock clock;
    for (int frame = 0; frame < c.framesBefore; ++frame) RunFrame(*scene, settings, passes, clock);
    reference.TakeScene(*scene);
    fast.TakeScene(*scene);
  }
  for (int frame = 1; frame <= c.framesDrawn; ++frame) {
    reference.RunOneFrame();
    fast.RunOneFrame();
    const auto& expected = reference.BackBuffer().pixels;
    const auto& actual = fast.BackBuffer().pixels;
    if (expected == actual) continue;
    std::size_t first = 0;
    while (expected[first] == actual[first]) ++first;
    FAIL() << "frame " << frame << " differs first at pixel " << first % static_cast<std::size_t>(c.width) << ","
           << first / static_cast<std::size_t>(c.width) << ": " << std::hex << actual[first] << " instead of "
           << expected[first];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FastPathIdentity,
    testing::Values(
        // The opening: timing bar and logo, the first runners and sparks.
        RunCase{160, 120, 0, 5, 0, 400}, RunCase{160, 120, 1, 5, 0, 200},
        // Steady state: many runners, a full spark pool, the camera far out.
        RunCase{640, 480, 0, 30, 2500, 12}, RunCase{640, 480, 1, 5, 2500, 12},
        // An odd size, and the tallest preview below the full-screen blit.
        RunCase{333, 257, 1, 5, 900, 24}, RunCase{512, 399, 0, 5, 1800, 12}),
    [](const testing::TestParamInfo<RunCase>& run) {
      std::string name = Describe(run.param);
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
