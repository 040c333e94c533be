#pragma once
#include <cstdint>

#include "platform/soft/surface/pixel_surface.h"

// A window's pixel surface, made at this size when first asked for (a
// full-screen saver never draws into its own window's); nullptr when there
// is no memory for it: a screen too large for the memory there is has
// none, which the device's start reports.
PixelSurface* MadeOnFirstUse(PixelSurface& surface, std::int32_t width, std::int32_t height);
