#pragma once
#include <cstdint>

#include "platform/dpi_scale.h"

// A dialog is drawn at its display's dpi held within 96 to 480, and lower
// where its frame would not fit its monitor's work area: its client area
// shrunk in proportion, and the mouse following the same dpi.
struct DialogFit {
  std::int32_t width;   // client pixels
  std::int32_t height;  // client pixels
  std::int32_t dpi;
};

// For a client area of width × height pixels laid out at `dpi`, with a frame
// of frameWidth × frameHeight pixels around it, on a work area of areaWidth
// × areaHeight: the largest dpi from ClampDpi(dpi) down to 96 at which the
// client area, scaled from `dpi`, fits inside with its frame (96 where none
// does), and the client size at that dpi. Below 96 dpi a dialog manager's
// fonts stop shrinking with the dpi: such a client area is taken as it is,
// as if laid out at 96.
constexpr DialogFit FitDialog(std::int32_t width, std::int32_t height, std::int32_t dpi, std::int32_t frameWidth,
                              std::int32_t frameHeight, std::int32_t areaWidth, std::int32_t areaHeight) {
  const std::int32_t from = dpi > kLowestDpi ? dpi : kLowestDpi;
  const auto scaled = [from](std::int32_t size, std::int32_t to) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(size) * to / from);
  };
  const auto fits = [&](std::int32_t to) {
    return scaled(width, to) + frameWidth <= areaWidth && scaled(height, to) + frameHeight <= areaHeight;
  };
  std::int32_t fitted = ClampDpi(from);
  while (fitted > kLowestDpi && !fits(fitted)) --fitted;
  return {scaled(width, fitted), scaled(height, fitted), fitted};
}
