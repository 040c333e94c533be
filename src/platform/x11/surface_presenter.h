#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <map>
#include <memory>

#include "platform/soft/surface/pixel_surface.h"

// Shows pixel surfaces in X windows: through shared memory when the server
// offers it and can reach this process's memory, else by sending the pixels
// with XPutImage. One image per window, remade when the surface's size changes.
// A shared image whose layout is the surface's own takes the surface's pixels
// in (the surface draws there from then on), so showing it again copies
// nothing; the surface gets them back before the image goes, or before
// another surface is shown in that window.
class SurfacePresenter {
 public:
  explicit SurfacePresenter(Display* display);
  ~SurfacePresenter();
  SurfacePresenter(const SurfacePresenter&) = delete;
  SurfacePresenter& operator=(const SurfacePresenter&) = delete;

  // Shows the surface in the window's top left corner and waits until the
  // server has taken it.
  void Present(Window window, PixelSurface& surface);
  // Forgets the window's image; call when the window is gone.
  void Forget(Window window);
  bool UsesSharedMemory() const { return sharedMemory_; }

 private:
  struct Target;
  Target* TargetFor(Window window, const PixelSurface& surface);
  bool AttachSharedImage(Target& target, int width, int height);
  static void CopyInto(Target& target, const PixelSurface& surface);

  Display* display_;
  bool sharedMemory_;
  std::map<Window, std::unique_ptr<Target>> targets_;
};

// The pixel value of a 0x00RRGGBB colour in a visual with these channel masks.
unsigned long PackPixel(std::uint32_t rgb, unsigned long redMask, unsigned long greenMask, unsigned long blueMask);
