#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/clock.h"
#include "platform/window_handle.h"
#include "render/render_device.h"
#include "render/graphics_scene_renderer.h"
#include "sim/frame_driver.h"
#include "sim/scene.h"

// The saver's window without the window, on any device: the device started for
// `window` at the given size as the window's creation starts it, frames run as
// the frame timer runs them, and the device stopped at the end when it started.
class HeadlessSaver {
 public:
  HeadlessSaver(RenderPlatform platform, WindowHandle window, Clock& clock, std::int32_t width, std::int32_t height,
                const Settings& settings);
  ~HeadlessSaver();
  HeadlessSaver(const HeadlessSaver&) = delete;
  HeadlessSaver& operator=(const HeadlessSaver&) = delete;

  // Whether the device's start completed; a failure has shown its message box.
  bool Started() const { return started_; }
  Scene& GetScene() { return *scene_; }
  // What the frames read; the saver's window loads them after the start.
  Settings& GetSettings() { return settings_; }
  FramePasses& Passes() { return renderer_.Passes(); }

  // Carries on from a scene simulated elsewhere, at this saver's size and in its window.
  void TakeScene(const Scene& scene);
  // One frame, due now; then, when given, `tookMs` as the time it took, which
  // the next frame's timing bar shows.
  void RunOneFrame(std::optional<std::uint32_t> tookMs = std::nullopt);
  // A tick of the frame timer: a frame when one is due at the clock's time.
  void HandleFrameTimer();

 private:
  WindowHandle window_;
  Clock& clock_;
  std::unique_ptr<Scene> scene_;
  Settings settings_;
  GraphicsSceneRenderer renderer_;
  bool started_ = false;
};
