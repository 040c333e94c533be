#pragma once
#include <cstdint>

#include "app/headless_saver.h"
#include "platform/soft/headless/headless_window_system.h"
#include "platform/soft/canvas/soft_canvas.h"
#include "platform/soft/device/soft_graphics_device.h"

// The software platform without a display: a headless window system whose
// screen has the given size, and the software canvas and device drawing on it.
class HeadlessSoftPlatform {
 public:
  HeadlessSoftPlatform(std::int32_t width, std::int32_t height, const SoftDeviceOptions& options = {})
      : windows_(width, height), canvas_(&windows_), device_(canvas_, windows_, options) {}

  RenderPlatform Parts() { return {device_, windows_, canvas_}; }
  HeadlessWindowSystem& Windows() { return windows_; }
  SoftGraphicsDevice& Device() { return device_; }
  const PixelSurface& BackBuffer() { return *device_.Surface(DeviceSurface::BackBuffer); }

 private:
  HeadlessWindowSystem windows_;
  SoftCanvas canvas_;
  SoftGraphicsDevice device_;
};

// The headless saver on the software device, in the headless window system's
// one window.
class SoftHeadlessSaver : public HeadlessSoftPlatform, public HeadlessSaver {
 public:
  SoftHeadlessSaver(std::int32_t width, std::int32_t height, Clock& clock, const Settings& settings,
                    const SoftDeviceOptions& options = {})
      : HeadlessSoftPlatform(width, height, options),
        HeadlessSaver(Parts(), HeadlessWindowSystem::kWindow, clock, width, height, settings) {}
};
