#pragma once
#include <cstdint>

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

  // Where a picture that covers every pixel of `window`'s surface, `width` ×
  // `height`, is drawn: its surface, which may then be memory the picture
  // is shown from (its old pixels lost), with the bits every pixel is to
  // carry set there; nullptr when the surface has another size.
  struct WholePicture {
    PixelSurface* surface = nullptr;
    std::uint32_t setBits = 0;
  };
  virtual WholePicture SurfaceForWholePicture(WindowHandle window, std::int32_t width, std::int32_t height) {
    PixelSurface* surface = SurfaceOf(window);
    if (surface == nullptr || surface->width != width || surface->height != height) return {};
    return {surface, 0};
  }
};
