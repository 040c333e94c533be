#pragma once
#include <memory>

#include "bench_names.h"
#include "platform/soft/headless_window_system.h"
#include "platform/soft/soft_canvas.h"
#include "platform/soft/soft_device.h"
#include "platform/clock.h"
#include "render/render_scene_device.h"
#include "sim/headless_run.h"

// The headless saver as glimmerdash-render drives it: the software device
// started on a screen of the given size, its scene replaced by a steady-state
// one. Frames run on it exactly as the saver runs them.
class SoftRig {
 public:
  // `threads` is the software device's thread count; the scene is the one
  // reached after `frames` frames (0: a run's start).
  SoftRig(BenchScene which, FrameSize size, int threads = 1, int frames = kSteadyStateFrames);
  ~SoftRig();

  Scene& GetScene() { return *scene_; }
  const Settings& GetSettings() const { return settings_; }
  SoftDevice& Device() { return device_; }
  FramePasses& Passes() { return sceneDevice_.Passes(); }
  Clock& GetClock() { return clock_; }
  const PixelSurface& BackBuffer() { return *device_.Surface(DeviceSurface::BackBuffer); }

  // One whole frame: launch, clear, camera, steps, both passes, overlay, presentation.
  void RunOneFrame();

 private:
  HeadlessWindowSystem windows_;
  SoftCanvas canvas_;
  SoftDevice device_;
  StillClock clock_{1};
  std::unique_ptr<Scene> scene_;
  Settings settings_;
  RenderSceneDevice sceneDevice_;
};
