/*
 * Runs the saver's frames against an in-memory window system, with a clock that stands still. The
 * constructor wires window system, canvas, device and scene together and starts the scene device,
 * each call to RunOneFrame advances and draws one frame, and the destructor stops it. Callers
 * should check Started before running frames or reading the back buffer.
 */
#pragma once
#include <memory>

#include "platform/clock.h"
#include "platform/soft/headless_window_system.h"
#include "platform/soft/soft_canvas.h"
#include "platform/soft/soft_device.h"
#include "render/render_scene_device.h"
#include "sim/frame_driver.h"
#include "sim/headless_run.h"

// The headless saver, as glimmerdash-render runs it, on one raster path.
class HeadlessSaver {
 public:
  HeadlessSaver(std::int32_t width, std::int32_t height, RasterPath path, const Settings& settings, int threads = 1,
                FillWidth fill = FillWidth::Widest)
      : windows_(width, height),
        canvas_(&windows_),
        device_(canvas_, windows_, path, threads, fill),
        scene_(std::make_unique<Scene>()),
        settings_(settings),
        sceneDevice_({device_, windows_, canvas_}, clock_, *scene_, settings_) {
    // The scene's size must be in place before Start, which receives the scene.
    scene_->sceneWidth = width;
    scene_->sceneHeight = height;
    started_ = sceneDevice_.Start(HeadlessWindowSystem::kWindow, *scene_);
    scene_->sceneWindow = HeadlessWindowSystem::kWindow;
  }
  // Stop runs while the members still exist, as they are destroyed after this body.
  ~HeadlessSaver() { sceneDevice_.Stop(); }

  bool Started() const { return started_; }
  // Carries on from a scene simulated elsewhere, at this saver's size.
  void TakeScene(const Scene& scene) {
    // The assignment below overwrites the whole scene, including its size and window, which belong
    // to this saver's surfaces, so they are put back afterwards.
    const std::int32_t width = scene_->sceneWidth, height = scene_->sceneHeight;
    *scene_ = scene;
    scene_->sceneWidth = width;
    scene_->sceneHeight = height;
    scene_->sceneWindow = HeadlessWindowSystem::kWindow;
  }
  void RunOneFrame() {
    RunFrame(*scene_, settings_, sceneDevice_.Passes(), clock_);
    // Set after the frame, so it is the next frame that finds it.
    scene_->clock.frameTimeMs = 30;  // a frame on time, for the timing bar
  }
  const PixelSurface& BackBuffer() { return *device_.Surface(DeviceSurface::BackBuffer); }

 private:
  // Declaration order is construction order: the canvas, the device and the scene device each take
  // members declared above them.
  HeadlessWindowSystem windows_;
  SoftCanvas canvas_;
  SoftDevice device_;
  StillClock clock_{77};
  std::unique_ptr<Scene> scene_;
  Settings settings_;
  RenderSceneDevice sceneDevice_;
  bool started_ = false;
};

// Passes the chosen values through ValidateSettings, so tests run with settings that have been
// through the same check.
inline Settings ValidatedSettings(std::int32_t drawMode, std::int32_t startTime, std::int32_t frameRate = 0) {
  Settings settings;
  settings.DrawMode = drawMode;
  settings.StartTime = startTime;
  settings.FrameRate = frameRate;
  ValidateSettings(settings);
  return settings;
}
