#pragma once
#include <cstdint>

#include "platform/clock.h"
#include "platform/window_system.h"
#include "sim/run_parameters.h"
#include "sim/scene.h"
#include "sim/scene_renderer.h"

class SettingsStorage;

// What the scene's window procedure works with.
struct SceneParts {
  WindowSystem& windows;
  Clock& clock;
  SceneRenderer& renderer;
  Scene& scene;
  Settings& settings;
  SettingsStorage& storage;
};

// The frame driver's window procedure: starts the device and the frame timer
// with the window, runs paced frames on its ticks, follows the window's size
// (where a window system resizes the saver's window: a window that another
// program owns), stops both with the window, and swallows pointer movement.
// Everything else goes on to `next`.
class SceneWindowProc : public WindowProcedure {
 public:
  SceneWindowProc(SceneParts parts, WindowProcedure& next);

  std::intptr_t HandleMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) override;

  bool deviceStarted() const { return device_ == Device::kRunning; }
  // The device could not be had for this window; it stays so.
  bool deviceFailed() const { return device_ == Device::kFailed; }

 private:
  // Stopped with the window is not failed: the saver then ends as it was asked to.
  enum class Device { kNone, kRunning, kFailed };

  // Where the thread waits until timers are due, it sleeps until the next
  // frame is due: the ticks between test nothing.
  void HoldFrameTimer(WindowHandle window);
  // The scene and the device take the window's new client size, if it changed.
  void FollowClientSize(WindowHandle window);

  SceneParts parts_;
  WindowProcedure& next_;
  Device device_ = Device::kNone;
};
