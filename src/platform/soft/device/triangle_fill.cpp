/*
 * Chooses how rows of a triangle are filled and builds the neighbour table that the bilinear lanes
 * read. FillTriangle sends states the lanes cannot shade to FillPixelwise; for the others it takes
 * the widest lanes that the processor, the build, the requested width and the quads allow. The
 * quads hold copies of the texels, so MakeTexelQuads has to run again after the texture changes.
 */
#include "platform/soft/device/triangle_fill.h"

#include <algorithm>

#include "platform/soft/device/triangle_fill_lanes.inc"

namespace {

bool PowerOfTwo(std::int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

// What the lanes shade: source alpha over the destination or added to it,
// with the texture's (opaque) alpha times the vertex alpha.
bool Vectorised(const RasterState& state) {
  // The null test comes first because the size tests read through the pointer.
  return state.texture != nullptr && PowerOfTwo(state.texture->width) && PowerOfTwo(state.texture->height) &&
         state.blend.alphaBlend && state.blend.sourceBlend == d3d::kBlendSrcAlpha &&
         (state.blend.destinationBlend == d3d::kBlendInvSrcAlpha || state.blend.destinationBlend == d3d::kBlendOne) &&
         ModulatesVertexAlpha(state.blend);
}

}  // namespace

bool EightLanesAvailable() {
#if defined(GLIMMERDASH_EIGHT_LANE_FILL)
  // A static local, so the processor is asked on the first call only.
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
#else
  return false;
#endif
}

bool SixteenLanesAvailable() {
#if defined(GLIMMERDASH_SIXTEEN_LANE_FILL)
  static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return available;
#else
  return false;
#endif
}

void MakeTexelQuads(const PixelSurface& texture, TexelQuads& quads) {
  quads.texture = &texture;
  // Alpha is ignored here, and a single coloured texel makes the whole table four words a texel.
  quads.grey = std::all_of(texture.pixels.begin(), texture.pixels.end(), [](std::uint32_t texel) {
    return (texel >> 16 & 0xFF) == (texel & 0xFF) && (texel >> 8 & 0xFF) == (texel & 0xFF);
  });
  quads.texels.resize(texture.pixels.size() * (quads.grey ? 1 : 4));
  std::uint32_t* quad = quads.texels.data();
  for (std::int32_t y = 0; y < texture.height; ++y) {
    const std::uint32_t* row = texture.Row(y);
    const std::uint32_t* below = texture.Row((y + 1) % texture.height);
    for (std::int32_t x = 0; x < texture.width; ++x) {
      const std::int32_t right = (x + 1) % texture.width;
      // Lowest byte first: a texel of 10 with 20 to its right, 30 below and 40 below right gives
      // 0x281E140A.
      if (quads.grey) {
        *quad++ = (row[x] & 0xFF) | (row[right] & 0xFF) << 8 | (below[x] & 0xFF) << 16 | (below[right] & 0xFF) << 24;
      } else {
        *quad++ = row[x];
        *quad++ = row[right];
        *quad++ = below[x];
        *quad++ = below[right];
      }
    }
  }
}

void FillTriangle(PixelSurface& target, const TriangleSetup& triangle, std::int32_t top, std::int32_t bottom,
                  const TexelQuads* quads, FillWidth width) {
  if (!Vectorised(triangle.state)) {
    FillPixelwise(target, triangle, top, bottom);
    return;
  }
  // Quads of another texture hold the wrong texels, so they are dropped; only the texture's
  // address is compared.
  if (quads != nullptr && (quads->texture != triangle.state.texture || !triangle.bilinear)) quads = nullptr;
  if (width == FillWidth::Widest && quads != nullptr && quads->grey && SixteenLanesAvailable()) {
    FillGreySixteenLanes(target, triangle, top, bottom, *quads);
  } else if (width != FillWidth::Narrow && EightLanesAvailable()) {
    FillEightLanes(target, triangle, top, bottom, quads);
  } else {
    FillInLanes<4>(target, triangle, top, bottom, quads);
  }
}
