#pragma once
#include <memory>

#include "platform/gl/egl_pbuffer_target.h"
#include "platform/gl/gl_graphics_device.h"
#include "platform/soft/headless_window_system.h"
#include "platform/soft/soft_canvas.h"
#include "render/render_scene_device.h"
#include "sim/frame_driver.h"
#include "sim/headless_run.h"

// The headless saver, as HeadlessSaver runs it, on the GL device in an EGL pbuffer.
class GlHeadlessSaver {
 public:
  GlHeadlessSaver(std::int32_t width, std::int32_t height, const Settings& settings)
      : windows_(width, height),
        canvas_(&windows_),
        target_(width, height),
        device_(canvas_, target_),
        scene_(std::make_unique<Scene>()),
        settings_(settings),
        sceneDevice_({device_, windows_, canvas_}, clock_, *scene_, settings_) {
    scene_->sceneWidth = width;
    scene_->sceneHeight = height;
    started_ = sceneDevice_.Start(HeadlessWindowSystem::kWindow, *scene_);
    scene_->sceneWindow = HeadlessWindowSystem::kWindow;
  }
  ~GlHeadlessSaver() { sceneDevice_.Stop(); }

  bool Started() const { return started_; }
  const std::string& Failure() const { return target_.Failure(); }
  GlGraphicsDevice& Device() { return device_; }
  void TakeScene(const Scene& scene) {
    const std::int32_t width = scene_->sceneWidth, height = scene_->sceneHeight;
    *scene_ = scene;
    scene_->sceneWidth = width;
    scene_->sceneHeight = height;
    scene_->sceneWindow = HeadlessWindowSystem::kWindow;
  }
  void RunOneFrame() {
    RunFrame(*scene_, settings_, sceneDevice_.Passes(), clock_);
    scene_->clock.frameTimeMs = 30;
  }
  // The back buffer as it is after the frame (the pbuffer keeps it past the swap).
  const PixelSurface& BackBuffer() {
    device_.ReadBackBuffer(read_, scene_->sceneWidth, scene_->sceneHeight);
    return read_;
  }

 private:
  HeadlessWindowSystem windows_;
  SoftCanvas canvas_;
  EglPbufferTarget target_;
  GlGraphicsDevice device_;
  StillClock clock_{77};
  std::unique_ptr<Scene> scene_;
  Settings settings_;
  RenderSceneDevice sceneDevice_;
  PixelSurface read_;
  bool started_ = false;
};
