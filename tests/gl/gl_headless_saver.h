#pragma once
#include <string>

#include "app/headless_saver.h"
#include "platform/gl/egl_pbuffer_target.h"
#include "platform/gl/gl_graphics_device.h"
#include "platform/soft/headless/headless_window_system.h"
#include "platform/soft/canvas/soft_canvas.h"

// The headless saver on the GL device in an EGL pbuffer.
class GlHeadlessSaver {
 public:
  GlHeadlessSaver(std::int32_t width, std::int32_t height, Clock& clock, const Settings& settings)
      : windows_(width, height),
        canvas_(&windows_),
        target_(width, height),
        device_(canvas_, target_),
        saver_({device_, windows_, canvas_}, HeadlessWindowSystem::kWindow, clock, width, height, settings) {}

  bool Started() const { return saver_.Started(); }
  // Why the device did not start: the target's reason, else the device's.
  const std::string& Failure() const { return target_.Failure().empty() ? device_.StartFailure() : target_.Failure(); }
  GlGraphicsDevice& Device() { return device_; }
  void TakeScene(const Scene& scene) { saver_.TakeScene(scene); }
  void RunOneFrame(std::uint32_t tookMs) { saver_.RunOneFrame(tookMs); }
  // The back buffer as it is after the frame (the pbuffer keeps it past the swap).
  const PixelSurface& BackBuffer() {
    device_.ReadBackBuffer(read_, saver_.GetScene().sceneWidth, saver_.GetScene().sceneHeight);
    return read_;
  }

 private:
  HeadlessWindowSystem windows_;
  SoftCanvas canvas_;
  EglPbufferTarget target_;
  GlGraphicsDevice device_;
  HeadlessSaver saver_;
  PixelSurface read_;
};
