#pragma once
#include "platform/graphics_device.h"
#include "platform/window_handle.h"

// Where the OpenGL device draws: a drawable whose back buffer is the device's
// back buffer, and a GL 3.3 core context current on it. A window's back buffer
// through GLX, or an EGL pbuffer headless.
class GlTarget {
 public:
  virtual ~GlTarget() = default;

  // The primary surface's size: the screen, or the window a hack draws on. False when there is none.
  virtual bool ScreenSize(SurfaceSize& size) = 0;
  // Makes the context and makes it current on a drawable for `window`, with a
  // back buffer of at least `backBuffer`'s size where the target chooses it.
  // False when no context can be had.
  virtual bool CreateContext(WindowHandle window, SurfaceSize backBuffer) = 0;
  // The drawable's size now (a window may have been resized).
  virtual SurfaceSize DrawableSize() = 0;
  // Shows the back buffer: a swap.
  virtual void Present() = 0;
  virtual void DestroyContext() = 0;
};
