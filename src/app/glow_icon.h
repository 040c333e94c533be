#pragma once
#include <cstdint>

#include "platform/soft/surface/pixel_surface.h"

// The Windows saver's file icon: the runners' glow texture as a light on a
// transparent ground, at the sizes Explorer shows.
inline constexpr std::int32_t kGlowIconSizes[] = {16, 32, 48, 256};

// The glow texture as drawn (grey in X8R8G8B8), resampled to size × size and
// coloured: its grey is each pixel's opacity, and the colour runs from a
// blue at the rim to white at the core. A8R8G8B8, straight alpha.
PixelSurface GlowIconImage(const PixelSurface& glow, std::int32_t size);
