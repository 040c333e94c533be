#pragma once
// What a pixel of the software device is, stated once for the reference
// loop, the span fillers and the sprite path. The arithmetic is the kind
// that vectorises exactly: integer edge functions, single-precision planes
// evaluated in one fixed order (no fused multiply-add), a correctly rounded
// single-precision reciprocal of rhw, 8-bit bilinear weights and integer
// blends with exact rounding. Whatever evaluates a pixel with these
// functions, one lane or eight, gets the same bytes.
//
// The types are plain data. The functions sit in an unnamed namespace: each
// build (SSE2, AVX2) compiles its own copy, so that the linker can never hand
// one build's instructions to the other.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/device_states.h"
#include "platform/soft/surface/pixel_surface.h"

// What a triangle is drawn with: the device's states and its texture.
struct RasterState : DeviceStates {
  const PixelSurface* texture = nullptr;  // none: texture arguments read opaque white
};

// A vertex ready to rasterise: pixel position, 1/w, colour channels in
// levels (0 to 255, fractional after clipping), texture coordinates.
struct RasterVertex {
  double x, y, rhw;
  double r, g, b, a;
  double u, v;
};

// An edge in 1/256 pixel. Inside a clockwise triangle (y down) its function
// is positive; a pixel centre on it is covered when `bias` is 0 (top and
// left edges own their pixels) and not when it is -1.
struct EdgeFunction {
  std::int64_t x0, y0, dx, dy;
  std::int64_t bias;
};

// A value linear on the screen, relative to the triangle's first pixel
// (minX, minY): (atOrigin + perY·dy) + perX·dx, in single precision, in that order.
struct FloatPlane {
  float atOrigin, perX, perY;
};
// The same in 16 fractional bits, with wrap-around (modulo 2^32) arithmetic.
struct FixedPlane {
  std::uint32_t atOrigin, perX, perY;
};

// A triangle ready to fill: its edges, the pixels it may cover (within the
// target) and its interpolants.
struct TriangleSetup {
  EdgeFunction edges[3];  // edge i lies opposite vertex i
  std::int32_t minX, maxX, minY, maxY;
  FloatPlane rhw;
  FloatPlane s, t;        // u·rhw and v·rhw, in 1/256 texel
  FixedPlane colour[4];   // red, green, blue, alpha in 1/65536 level
  RasterState state;
  bool bilinear;
};

namespace {

inline constexpr int kSubpixelBits = 8;
inline constexpr double kSubpixel = 1 << kSubpixelBits;
// Clipping keeps every vertex within this many pixels of the target, which
// bounds the fixed-point edge functions; the margin keeps clipped edges off the target.
inline constexpr double kGuardBand = 256.0;
// Texel positions (in 1/256 texel) below this in magnitude convert to integers
// as they are; larger ones are brought near 0 first, keeping their texel.
inline constexpr float kTexelRange = 1 << 30;

// To the nearest integer, halves away from zero, for values well inside
// ±2^62 (std::llround without the library call).
inline std::int64_t RoundToInteger(double value) {
  return value < 0.0 ? -static_cast<std::int64_t>(0.5 - value) : static_cast<std::int64_t>(value + 0.5);
}

// A vertex coordinate in 1/256 pixel.
inline std::int64_t Snap(double coordinate) { return RoundToInteger(coordinate * kSubpixel); }

// The first pixel whose centre lies at or after a snapped coordinate, and the last at or before it.
inline std::int64_t FirstPixelFrom(std::int64_t fixed) { return (fixed + (1 << kSubpixelBits) - 1) >> kSubpixelBits; }
inline std::int64_t LastPixelTo(std::int64_t fixed) { return fixed >> kSubpixelBits; }

inline std::int64_t EdgeAt(const EdgeFunction& e, std::int64_t px, std::int64_t py) {
  return e.dx * (py - e.y0) - e.dy * (px - e.x0);
}

inline EdgeFunction MakeEdge(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
  const std::int64_t dx = bx - ax;
  const std::int64_t dy = by - ay;
  const bool topEdge = dy == 0 && dx > 0;
  const bool leftEdge = dy < 0;
  return {ax, ay, dx, dy, topEdge || leftEdge ? 0 : -1};
}

inline float PlaneRow(const FloatPlane& p, std::int32_t dy) { return p.atOrigin + p.perY * static_cast<float>(dy); }
inline float PlaneAt(const FloatPlane& p, std::int32_t dx, std::int32_t dy) {
  return PlaneRow(p, dy) + p.perX * static_cast<float>(dx);
}
inline std::uint32_t PlaneRow(const FixedPlane& p, std::int32_t dy) {
  return p.atOrigin + p.perY * static_cast<std::uint32_t>(dy);
}
inline std::uint32_t PlaneAt(const FixedPlane& p, std::int32_t dx, std::int32_t dy) {
  return PlaneRow(p, dy) + p.perX * static_cast<std::uint32_t>(dx);
}

// A colour interpolant as a level 0 to 255, rounded.
inline std::uint32_t ColourLevel(std::uint32_t fixed) {
  const std::int32_t value = std::clamp(static_cast<std::int32_t>(fixed), 0, 255 << 16);
  return static_cast<std::uint32_t>(value + (1 << 15)) >> 16;
}

// x / 255, rounded; x / 255 never falls on a half.
constexpr std::uint32_t Divide255(std::uint32_t x) { return (x + 127) / 255; }
// The same for x up to 255 · 255 (a product of two levels), by shifts, as
// vector code does it: one form for a word and for vectors of 16-bit lanes,
// in which none of its sums wraps.
template <typename T>
constexpr T ShiftedDivide255(T x) {
  const T biased = x + 128;
  return (biased + (biased >> 8)) >> 8;
}
constexpr bool ShiftedDivisionIsExact() {
  for (std::uint32_t x = 0; x <= 255 * 255; ++x) {
    const std::uint32_t biased = x + 128;
    if (biased + (biased >> 8) > 0xFFFF || ShiftedDivide255(x) != Divide255(x)) return false;
  }
  return true;
}
static_assert(ShiftedDivisionIsExact());

inline std::int32_t Wrap(std::int32_t texel, std::int32_t size) {
  if ((size & (size - 1)) == 0) return texel & (size - 1);  // the same, without a division
  const std::int32_t wrapped = texel % size;
  return wrapped < 0 ? wrapped + size : wrapped;
}

// ⌊position⌋ in 1/256 texel, brought into 0 .. 256·size (the same texel).
// A position that is not a number reads texel 0.
inline std::int32_t TexelPosition(float position, std::int32_t size) {
  const std::int32_t period = size << kSubpixelBits;
  if (!(std::fabs(position) < kTexelRange)) {
    position = std::isfinite(position) ? std::fmod(position, static_cast<float>(period)) : 0.0f;
  }
  std::int32_t whole = static_cast<std::int32_t>(position);
  if (static_cast<float>(whole) > position) --whole;
  return Wrap(whole, period);
}

// (a·(256 − f) + b·f) / 256, rounded half up: one step of the bilinear filter.
inline std::uint32_t Lerp256(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  return (a * (256 - f) + b * f + 128) >> 8;
}

// The texel colour (0x00RRGGBB) at texture position (s, t) in 1/256 texel.
inline std::uint32_t SampleTexture(const PixelSurface& texture, bool bilinear, float s, float t) {
  const std::int32_t ps = TexelPosition(s, texture.width);
  const std::int32_t pt = TexelPosition(t, texture.height);
  if (!bilinear) return texture.Row(pt >> kSubpixelBits)[ps >> kSubpixelBits] & 0x00FFFFFFu;
  // Texel centres lie half a texel in.
  const std::int32_t qs = ps - 128;
  const std::int32_t qt = pt - 128;
  const std::uint32_t fs = static_cast<std::uint32_t>(qs) & 0xFF;
  const std::uint32_t ft = static_cast<std::uint32_t>(qt) & 0xFF;
  const std::int32_t x0 = Wrap(qs >> kSubpixelBits, texture.width);
  const std::int32_t x1 = Wrap(x0 + 1, texture.width);
  const std::uint32_t* row0 = texture.Row(Wrap(qt >> kSubpixelBits, texture.height));
  const std::uint32_t* row1 = texture.Row(Wrap((qt >> kSubpixelBits) + 1, texture.height));
  std::uint32_t texel = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    auto channel = [shift](std::uint32_t pixel) { return pixel >> shift & 0xFF; };
    const std::uint32_t top = Lerp256(channel(row0[x0]), channel(row0[x1]), fs);
    const std::uint32_t bottom = Lerp256(channel(row1[x0]), channel(row1[x1]), fs);
    texel |= Lerp256(top, bottom, ft) << shift;
  }
  return texel;
}

inline std::uint32_t AlphaArgument(std::uint32_t argument, std::uint32_t textureAlpha, std::uint32_t vertexAlpha) {
  // At stage 0 the current value is the vertex colour.
  return argument == d3d::kArgTexture ? textureAlpha : vertexAlpha;
}

inline std::uint32_t Opacity(const RasterState& state, std::uint32_t textureAlpha, std::uint32_t vertexAlpha) {
  const std::uint32_t first = AlphaArgument(state.blend.alphaArg1, textureAlpha, vertexAlpha);
  const std::uint32_t second = AlphaArgument(state.blend.alphaArg2, textureAlpha, vertexAlpha);
  if (state.blend.alphaOp == d3d::kOpModulate) return Divide255(first * second);
  if (state.blend.alphaOp == d3d::kOpSelectArg2) return second;
  return first;
}

// A blend factor in 1/255.
inline std::uint32_t BlendFactor(std::uint32_t blend, std::uint32_t alpha) {
  switch (blend) {
    case d3d::kBlendZero: return 0;
    case d3d::kBlendSrcAlpha: return alpha;
    case d3d::kBlendInvSrcAlpha: return 255 - alpha;
    default: return 255;
  }
}

// One covered pixel (x, y) of a triangle over `destination`: the texel times
// the vertex colour, each channel rounded to a level, then blended with the
// destination by the blend factors and rounded once more, limited to 255.
inline std::uint32_t ShadePixel(const TriangleSetup& triangle, std::int32_t x, std::int32_t y,
                                std::uint32_t destination) {
  const std::int32_t dx = x - triangle.minX;
  const std::int32_t dy = y - triangle.minY;
  const RasterState& state = triangle.state;
  std::uint32_t texel = 0x00FFFFFFu;  // no texture reads white
  if (state.texture != nullptr) {
    const float w = 1.0f / PlaneAt(triangle.rhw, dx, dy);
    texel = SampleTexture(*state.texture, triangle.bilinear, PlaneAt(triangle.s, dx, dy) * w,
                          PlaneAt(triangle.t, dx, dy) * w);
  }
  const std::uint32_t alpha = Opacity(state, 255, ColourLevel(PlaneAt(triangle.colour[3], dx, dy)));
  const std::uint32_t sourceFactor = state.blend.alphaBlend ? BlendFactor(state.blend.sourceBlend, alpha) : 255;
  const std::uint32_t destinationFactor = state.blend.alphaBlend ? BlendFactor(state.blend.destinationBlend, alpha) : 0;
  std::uint32_t result = 0;
  for (int c = 0; c < 3; ++c) {
    const int shift = 16 - 8 * c;
    const std::uint32_t source = Divide255((texel >> shift & 0xFF) * ColourLevel(PlaneAt(triangle.colour[c], dx, dy)));
    const std::uint32_t d = destination >> shift & 0xFF;
    result |= std::min<std::uint32_t>(255, Divide255(source * sourceFactor + d * destinationFactor)) << shift;
  }
  return result;
}

}  // namespace
