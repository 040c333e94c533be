#pragma once
#include <cstdint>

// Layouts are laid out in pixels at 96 dpi and drawn at the display's dpi.
inline constexpr std::int32_t kLayoutDpi = 96;

// The dpi a layout is drawn at, whatever a display claims: below 96 its
// texts pile up unreadably, above 480 (five times 96) a panel outgrows every
// monitor and its bitmap runs to gigabytes.
inline constexpr std::int32_t kLowestDpi = 96;
inline constexpr std::int32_t kHighestDpi = 480;
constexpr std::int32_t ClampDpi(std::int32_t dpi) {
  return dpi < kLowestDpi ? kLowestDpi : dpi > kHighestDpi ? kHighestDpi : dpi;
}

// A layout coordinate or size at `dpi`: value × dpi / 96, halves rounded
// away from zero, as GDI's mapping modes round.
constexpr std::int32_t ScaleToDpi(std::int32_t value, std::int32_t dpi) {
  const std::int64_t scaled = static_cast<std::int64_t>(value < 0 ? -value : value) * dpi;
  const auto magnitude = static_cast<std::int32_t>((2 * scaled + kLayoutDpi) / (std::int64_t{2} * kLayoutDpi));
  return value < 0 ? -magnitude : magnitude;
}

// The layout pixel whose drawing at `dpi` covers the display pixel `pixel`
// (>= 0): the largest x with ScaleToDpi(x, dpi) <= pixel.
constexpr std::int32_t LayoutPixelAt(std::int32_t pixel, std::int32_t dpi) {
  // ScaleToDpi(x) <= p  <=>  x × dpi / 96 + 1/2 < p + 1  <=>  x < (2p + 1) × 96 / (2 dpi).
  const std::int64_t bound = (2 * static_cast<std::int64_t>(pixel) + 1) * kLayoutDpi;
  return static_cast<std::int32_t>((bound - 1) / (2 * static_cast<std::int64_t>(dpi)));
}
