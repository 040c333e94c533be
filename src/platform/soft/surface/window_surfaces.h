#pragma once
#include "platform/soft/surface/pixel_surface.h"
#include "platform/window_handle.h"

// How the canvas reaches the pixels of windows: the window system keeps a
// surface for each window and shows it when told that drawing changed it.
class WindowSurfaces {
 public:
  virtual ~WindowSurfaces() = default;
  // The surface that shows `window` (kNoWindow: the screen), or nullptr when
  // there is none; asked again by every drawing call, so it may change between them.
  virtual PixelSurface* SurfaceOf(WindowHandle window) = 0;
  // Told when a DC of `window` that drew something is released.
  virtual void SurfaceChanged(WindowHandle window) = 0;
};
