/*
 * Creates a surface on demand and leaves it empty after a failed allocation, so a later call tries
 * again.
 */
#include "platform/linux_windows/made_on_first_use.h"

#include <new>

PixelSurface* MadeOnFirstUse(PixelSurface& surface, std::int32_t width, std::int32_t height) {
  if (!surface.Empty()) return &surface;
  try {
    surface = PixelSurface(width, height);
    return &surface;
  } catch (const std::bad_alloc&) {
    surface = PixelSurface();
    return nullptr;
  }
}
