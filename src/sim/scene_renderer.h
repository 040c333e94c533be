#pragma once
#include "platform/window_handle.h"
#include "sim/frame_driver.h"
#include "sim/scene.h"

// What the frame driver's window procedure draws with: the render device
// started, resized and stopped for the window, and the passes of a frame.
class SceneRenderer {
 public:
  virtual ~SceneRenderer() = default;
  // Starts DirectDraw for the window, then the textures and the 3D device,
  // ending with ResetScene. A failure is reported and requests the quit
  // inside; the result tells whether the start completed.
  virtual bool Start(WindowHandle window, Scene& scene) = 0;
  // After the window changed size (the scene's size already updated): the
  // device's surfaces made again at that size, the scene going on as it was.
  // A failure is reported and requests the quit inside, as at the start.
  virtual bool Resize(WindowHandle window, Scene& scene) = 0;
  // Releases whatever exists, each once, then posts the quit message.
  virtual void Stop() = 0;
  // The passes of a frame, drawn on this device.
  virtual FramePasses& Passes() = 0;
};
