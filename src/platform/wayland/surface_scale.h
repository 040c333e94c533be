#pragma once
#include <cstdint>

// A surface's scale: the pixels of its buffers per surface unit, in 120ths,
// as wp_fractional_scale_v1 says it. A compositor without that protocol has
// whole scales alone (wl_output.scale n is n × 120), set as the buffer scale;
// with it, buffers of any scale are shown at the surface's size through a
// wp_viewport, at buffer scale 1.
inline constexpr std::int32_t kScaleUnit = 120;

constexpr std::int32_t WholeScale(std::int32_t outputScale) { return outputScale * kScaleUnit; }

// The pixels that `units` surface units (>= 0) take at `scale`: rounded
// halfway away from zero, as the protocol sizes a toplevel's buffer.
constexpr std::int64_t PixelsAtScale(std::int32_t units, std::int32_t scale) {
  return (static_cast<std::int64_t>(units) * scale + kScaleUnit / 2) / kScaleUnit;
}

// The fewest surface units whose pixels at `scale` (> 0) are at least `pixels`.
constexpr std::int32_t UnitsHolding(std::int32_t pixels, std::int32_t scale) {
  // PixelsAtScale(u) >= p  <=>  u × scale + 60 >= 120 p.
  const std::int64_t least = static_cast<std::int64_t>(pixels) * kScaleUnit - kScaleUnit / 2;
  return least <= 0 ? 0 : static_cast<std::int32_t>((least + scale - 1) / scale);
}

// The position in a surface's pixels of a point `units` into it.
constexpr double PixelPosition(double units, std::int32_t scale) { return units * scale / kScaleUnit; }

// 96 dpi per whole scale, to the nearest: 144 at 1.5.
constexpr std::int32_t DpiAtScale(std::int32_t scale) {
  return static_cast<std::int32_t>((std::int64_t{96} * scale + kScaleUnit / 2) / kScaleUnit);
}

// The scale at which an output of `pixels` across is `logical` units across
// in the compositor's layout (xdg-output), to the nearest 120th; 0 when
// either is unknown.
constexpr std::int32_t ScaleOfLayoutSize(std::int32_t pixels, std::int32_t logical) {
  if (pixels <= 0 || logical <= 0) return 0;
  return static_cast<std::int32_t>((static_cast<std::int64_t>(pixels) * kScaleUnit + logical / 2) / logical);
}
