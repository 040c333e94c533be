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
//
// Whole pictures drawn one after another (the frames) alternate between two
// shared images: each is put when the next is lent, without waiting, so the
// server's answer arrives while that next one is drawn rather than waking the
// process after it has gone to sleep.
class SurfacePresenter {
 public:
  explicit SurfacePresenter(Display* display);
  ~SurfacePresenter();
  SurfacePresenter(const SurfacePresenter&) = delete;
  SurfacePresenter& operator=(const SurfacePresenter&) = delete;

  // Shows the surface in the window's top left corner and waits until the
  // server has taken it.
  void Present(Window window, PixelSurface& surface);
  // Shows a surface drawn in an image LendForWholePicture lent it once the
  // next whole picture is lent (or PutHeld); any other at once, as Present.
  void PresentBeforeNext(Window window, PixelSurface& surface);
  // Puts the picture held back, if any, first; then lends `surface` the
  // window's shared image that the server is not reading, to draw a whole
  // picture in (its old pixels lost). False where there is no such image.
  bool LendForWholePicture(Window window, PixelSurface& surface);
  // Puts the picture held back, if any, without waiting for the server.
  void PutHeld();
  // Forgets the window's image; call when the window is gone.
  void Forget(Window window);
  bool UsesSharedMemory() const { return sharedMemory_; }

 private:
  struct Target;
  struct Image;
  Target* TargetFor(Window window, const PixelSurface& surface);
  bool AttachSharedImage(Image& image, const Target& target, int width, int height);
  static void CopyInto(Target& target, const PixelSurface& surface);
  // Sends the target's image to its window; `wait`: until the server has taken it.
  void Put(Window window, Target& target, int image, bool wait);

  Display* display_;
  bool sharedMemory_;
  std::map<Window, std::unique_ptr<Target>> targets_;
};

// The pixel value of a 0x00RRGGBB colour in a visual with these channel masks.
unsigned long PackPixel(std::uint32_t rgb, unsigned long redMask, unsigned long greenMask, unsigned long blueMask);
