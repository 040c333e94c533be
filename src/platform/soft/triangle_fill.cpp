/*
 * Decides whether the span filler can take a triangle, and prepares it. The corners are snapped to
 * fixed point, and from them come the area, the choice of filter and the box of pixels to visit,
 * which go to the four-lane or the two-lane build. False means that nothing was drawn and the
 * caller has to fill the triangle another way; true also covers triangles that have no pixels to
 * draw.
 */
#include "platform/soft/triangle_fill.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/soft/triangle_fill_lanes.inc"

namespace {

constexpr std::uint32_t kFilterLinear = 2;      // D3DTFG_LINEAR, D3DTFN_LINEAR
constexpr std::uint32_t kBlendOne = 2;          // D3DBLEND_ONE
constexpr std::uint32_t kBlendSrcAlpha = 5;     // D3DBLEND_SRCALPHA
constexpr std::uint32_t kBlendInvSrcAlpha = 6;  // D3DBLEND_INVSRCALPHA
constexpr std::uint32_t kOpModulate = 4;        // D3DTOP_MODULATE
constexpr std::uint32_t kArgDiffuse = 0;        // D3DTA_DIFFUSE
constexpr std::uint32_t kArgTexture = 2;        // D3DTA_TEXTURE

// A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4.
bool PowerOfTwo(std::int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

bool FourLanesAvailable() {
#if defined(GLIMMERDASH_FOUR_LANE_FILL)
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
#else
  return false;
#endif
}

// The texture is tested for null before its size is read. Modulating is a product, so its two
// arguments may come in either order.
bool StateSupported(const RasterState& state) {
  const bool modulatedAlpha = state.alphaOp == kOpModulate &&
                              ((state.alphaArg1 == kArgTexture && state.alphaArg2 == kArgDiffuse) ||
                               (state.alphaArg1 == kArgDiffuse && state.alphaArg2 == kArgTexture));
  return state.texture != nullptr && PowerOfTwo(state.texture->width) && PowerOfTwo(state.texture->height) &&
         state.alphaBlend && state.sourceBlend == kBlendSrcAlpha &&
         (state.destinationBlend == kBlendInvSrcAlpha || state.destinationBlend == kBlendOne) && modulatedAlpha;
}

}  // namespace

bool FillTriangleFast(PixelSurface& target, const std::array<FillVertex, 3>& v, const RasterState& state,
                      RowTeam* team, FillWidth width) {
  if (!StateSupported(state)) return false;
  SnappedTriangle t{};
  for (int i = 0; i < 3; ++i) {
    t.x[i] = std::llround(v[i].x * kSubpixel);
    t.y[i] = std::llround(v[i].y * kSubpixel);
  }
  // Edge 2, from corner 0 to corner 1, at corner 2: twice the area.
  t.area = (t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.y[1] - t.y[0]) * (t.x[2] - t.x[0]);
  const PixelSurface& texture = *state.texture;
  // Twice the triangle's area in texels, to match the doubled area in pixels below: legs of 2
  // pixels give 512 × 512 / 65536 = 4. No more texels than pixels means the texture is magnified.
  // A negative area always picks the minifying filter, and a filter other than linear gives false
  // even for a triangle that would draw nothing.
  const double texels = std::abs((v[1].u - v[0].u) * (v[2].v - v[0].v) - (v[2].u - v[0].u) * (v[1].v - v[0].v)) *
                        texture.width * texture.height;
  const double pixels = static_cast<double>(t.area) / (kSubpixel * kSubpixel);
  if ((texels <= pixels ? state.magFilter : state.minFilter) != kFilterLinear) return false;
  if (t.area <= 0) return true;

  // Pixels are sampled at whole coordinates, so the low side rounds up and the high side down: 2.5
  // to 4.5 covers pixels 3 and 4. A sliver from 2.25 to 2.75 gives 3 to 2, an empty box that ends
  // the fill below.
  const auto toPixel = [](std::int64_t fixed, bool up) {
    const std::int64_t whole = fixed >> kSubpixelBits;  // floor
    return up && (fixed & ((1 << kSubpixelBits) - 1)) != 0 ? whole + 1 : whole;
  };
  t.minX = std::max<std::int64_t>(0, toPixel(std::min({t.x[0], t.x[1], t.x[2]}), true));
  t.maxX = std::min<std::int64_t>(target.width - 1, toPixel(std::max({t.x[0], t.x[1], t.x[2]}), false));
  t.minY = std::max<std::int64_t>(0, toPixel(std::min({t.y[0], t.y[1], t.y[2]}), true));
  t.maxY = std::min<std::int64_t>(target.height - 1, toPixel(std::max({t.y[0], t.y[1], t.y[2]}), false));
  if (t.minX > t.maxX || t.minY > t.maxY) return true;

  // StateSupported let only two destination blends through, so one flag tells them apart.
  const bool additive = state.destinationBlend == kBlendOne;
  if (width == FillWidth::Widest && FourLanesAvailable()) {
    FillSnappedFourLanes(target, v, texture, additive, t, team);
  } else {
    FillSnapped<2>(target, v, texture, additive, t, team);
  }
  return true;
}
