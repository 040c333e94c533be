/*
 * Ties the renderer and the frame timer to the life of the saver window. Creation measures the
 * window, starts the device, loads the settings and sets the timer; each tick may run a frame;
 * destruction undoes the timer and the device. device_ records how the start or the last resize
 * went, and both ticks and size changes consult it. Where the window system waits for due timers,
 * the timer is put off to the next frame after creation and after each tick.
 */
#include "host/scene_window.h"

#include "platform/messages.h"
#include "settings/settings_file.h"
#include "sim/frame_driver.h"

SceneWindowProc::SceneWindowProc(SceneParts parts, WindowProcedure& next) : parts_(parts), next_(next) {}

std::intptr_t SceneWindowProc::HandleMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
  switch (message) {
    case msg::kCreate: {
      WindowRect client{0, 0, 0, 0};
      parts_.windows.GetClientRect(window, client);
      parts_.scene.sceneWidth = client.right - client.left;
      parts_.scene.sceneHeight = client.bottom - client.top;
      // A failed start does not stop the window's creation; it is only recorded, for
      // deviceFailed() to report.
      device_ = parts_.renderer.Start(window, parts_.scene) ? Device::kRunning : Device::kFailed;
      LoadSettings(parts_.settings, parts_.storage);
      parts_.windows.SetTimer(window, kFrameTimerId, kFrameTimerPeriodMs);
      // Taken after the device start and the settings load, so that their time does not count
      // towards the first frame. HoldFrameTimer below reckons from this tick and the loaded
      // settings.
      parts_.scene.clock.lastFrameTick = parts_.clock.TickCount();
      HoldFrameTimer(window);
      break;
    }
    case msg::kSize:
      // A device that failed is not tried again at a new size.
      if (deviceStarted()) FollowClientSize(window);
      break;
    case msg::kTimer:
      HandleFrameTimer(parts_.scene, parts_.settings, parts_.renderer.Passes(), parts_.clock, window, deviceStarted(),
                       !parts_.windows.WaitsUntilTimersAreDue());
      // Held anew after each tick, because a frame that ran moves the next due time.
      HoldFrameTimer(window);
      break;
    case msg::kDestroy:
      parts_.windows.KillTimer(window, kFrameTimerId);
      parts_.renderer.Stop();
      // A failure is kept through the destruction, so it can still be told from an ordinary stop
      // once the window is gone.
      if (device_ == Device::kRunning) device_ = Device::kNone;
      parts_.windows.PostQuitMessage(0);
      // Ends here: `next` does not see the destruction.
      return 0;
    case msg::kMouseMove:
      return 0;  // pointer movement must never end the saver
    default:
      break;
  }
  return next_.HandleMessage(window, message, wParam, lParam);
}

void SceneWindowProc::HoldFrameTimer(WindowHandle window) {
  // Elsewhere the timer simply keeps its period, and HandleFrameTimer is told so by its last
  // argument.
  if (!parts_.windows.WaitsUntilTimersAreDue()) return;
  parts_.windows.HoldTimerUntil(window, kFrameTimerId, NextFrameTick(parts_.scene.clock, parts_.settings));
}

void SceneWindowProc::FollowClientSize(WindowHandle window) {
  WindowRect client{0, 0, 0, 0};
  if (!parts_.windows.GetClientRect(window, client)) return;
  const std::int32_t width = client.right - client.left;
  const std::int32_t height = client.bottom - client.top;
  // A burst of sizes is followed once, to the last of them.
  if (width == parts_.scene.sceneWidth && height == parts_.scene.sceneHeight) return;
  // Stored before the call, because Resize is given the scene and the size travels in it. A client
  // area from 0 to 800 and 0 to 600 gives 800 by 600, and a second message with that size returns
  // above.
  parts_.scene.sceneWidth = width;
  parts_.scene.sceneHeight = height;
  device_ = parts_.renderer.Resize(window, parts_.scene) ? Device::kRunning : Device::kFailed;
}
