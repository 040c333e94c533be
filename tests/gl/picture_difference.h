#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/soft/surface/pixel_surface.h"

// How far one picture is from another of the same size: the mean difference
// per channel, and the share of pixels with some channel off by more than 16.
struct PictureDifference {
  double meanPerChannel = 0.0;
  double shareBeyond16 = 0.0;
};

inline PictureDifference Compare(const PixelSurface& a, const PixelSurface& b) {
  PictureDifference result;
  if (a.pixels.empty() || a.pixels.size() != b.pixels.size()) return {255.0, 1.0};
  std::uint64_t sum = 0;
  std::size_t beyond = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const int d = std::abs(static_cast<int>(a.pixels[i] >> shift & 0xFF) - static_cast<int>(b.pixels[i] >> shift & 0xFF));
      sum += static_cast<std::uint64_t>(d);
      if (d > worst) worst = d;
    }
    if (worst > 16) ++beyond;
  }
  result.meanPerChannel = static_cast<double>(sum) / (3.0 * static_cast<double>(a.pixels.size()));
  result.shareBeyond16 = static_cast<double>(beyond) / static_cast<double>(a.pixels.size());
  return result;
}

// The bounds a GL frame keeps from the software device's.
inline constexpr double kMeanBound = 0.5;
inline constexpr double kShareBound = 0.002;

inline bool WithinBounds(const PictureDifference& d) {
  return d.meanPerChannel <= kMeanBound && d.shareBeyond16 <= kShareBound;
}
