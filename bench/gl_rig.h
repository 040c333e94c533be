#pragma once
#include <memory>
#include <optional>

#include "app/headless_saver.h"
#include "bench_names.h"
#include "platform/gl/egl_pbuffer_target.h"
#include "platform/gl/gl_graphics_device.h"
#include "platform/soft/headless/headless_window_system.h"
#include "platform/soft/canvas/soft_canvas.h"
#include "sim/headless_run.h"

// SoftRig's saver on the GL device, in an EGL pbuffer on Mesa's llvmpipe with
// `rasterThreads` helper threads (none: llvmpipe's default, one per core).
// Each rig starts the driver afresh, so that its thread count holds.
class GlRig {
 public:
  GlRig(BenchScene which, FrameSize size, std::optional<int> rasterThreads);

  bool Started() const { return saver_.Started(); }
  GlGraphicsDevice& Device() { return device_; }
  // One whole frame as the saver runs it; GL may still be drawing it.
  void RunOneFrame() { saver_.RunOneFrame(); }

 private:
  // The driver ends last, after the device has stopped.
  struct DisplayEnd {
    ~DisplayEnd() { EglPbufferTarget::TerminateDisplay(); }
  } displayEnd_;
  HeadlessWindowSystem windows_;
  SoftCanvas canvas_;
  EglPbufferTarget target_;
  GlGraphicsDevice device_;
  StillClock clock_{1};
  HeadlessSaver saver_;
};
