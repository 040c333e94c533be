#pragma once
#include <cstdint>
#include <vector>

#include "platform/soft/surface/pixel_surface.h"
#include "platform/soft/device/raster_rules.h"
#include "platform/soft/device/soft_device_options.h"

// Fills rows `top` to `bottom` of a set-up triangle with exactly the reference
// loop's pixels, on spans found from the edge functions instead of a test at
// every pixel. Blended triangles with a power-of-two texture and the
// modulated alpha (the floor, the logo) are shaded several pixels at a time
// (eight with AVX2, else four; the floor's grey texture in lanes of its
// own, sixteen with AVX-512), a span's last pixels in masked lanes; every other triangle goes
// through the reference pixel itself. Tests ask for the narrow build too.

// A texture as the bilinear lanes read it: each texel with its right, lower
// and lower-right neighbours (wrapping) beside it, so that one load fetches
// the four texels under a pixel. A grey texture (red = green = blue, as the
// floor's noise) keeps the four as the bytes of one word, and its pixels are
// filtered once for all three channels.
struct TexelQuads {
  const PixelSurface* texture = nullptr;  // what they were made from
  bool grey = false;
  std::vector<std::uint32_t> texels;  // grey: one word per texel, else four; row by row
};
void MakeTexelQuads(const PixelSurface& texture, TexelQuads& quads);

// `quads`, when made from the triangle's texture, speed its bilinear lanes up.
void FillTriangle(PixelSurface& target, const TriangleSetup& triangle, std::int32_t top, std::int32_t bottom,
                  const TexelQuads* quads = nullptr, FillWidth width = FillWidth::Widest);

// Whether the processor has AVX2 and the eight-lane build is in.
bool EightLanesAvailable();
// Whether the processor has AVX-512 (F and BW) and the sixteen-lane build is in.
bool SixteenLanesAvailable();
// The eight-lane build, only where EightLanesAvailable.
void FillEightLanes(PixelSurface& target, const TriangleSetup& triangle, std::int32_t top, std::int32_t bottom,
                    const TexelQuads* quads);
// The sixteen-lane build of the floor's lanes (grey quads, bilinear), only where SixteenLanesAvailable.
void FillGreySixteenLanes(PixelSurface& target, const TriangleSetup& triangle, std::int32_t top, std::int32_t bottom,
                          const TexelQuads& quads);
