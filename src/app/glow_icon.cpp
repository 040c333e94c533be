#include "app/glow_icon.h"

#include <algorithm>
#include <cmath>

namespace {

// A strong blue, as a runner's colour might be.
constexpr double kTint[3] = {32.0, 112.0, 255.0};
// Sub-samples per pixel along each axis: enough to average 4 texels into a
// 16-pixel image, and to smooth the texture's steps at 256 pixels.
constexpr std::int32_t kSamples = 4;

// The texture's grey (its blue byte) at texel coordinates, bilinear between
// texel centres and clamped at the edges, 0 to 1.
double GreyAt(const PixelSurface& glow, double u, double v) {
  const double x = std::clamp(u - 0.5, 0.0, glow.width - 1.0);
  const double y = std::clamp(v - 0.5, 0.0, glow.height - 1.0);
  const auto x0 = static_cast<std::int32_t>(x);
  const auto y0 = static_cast<std::int32_t>(y);
  const std::int32_t x1 = std::min(x0 + 1, glow.width - 1);
  const std::int32_t y1 = std::min(y0 + 1, glow.height - 1);
  const double fx = x - x0;
  const double fy = y - y0;
  auto texel = [&](std::int32_t tx, std::int32_t ty) { return (glow.pixels[ty * glow.width + tx] & 0xFF) / 255.0; };
  const double top = texel(x0, y0) * (1 - fx) + texel(x1, y0) * fx;
  const double bottom = texel(x0, y1) * (1 - fx) + texel(x1, y1) * fx;
  return top * (1 - fy) + bottom * fy;
}

std::uint32_t Byte(double value) { return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 255.0))); }

}  // namespace

PixelSurface GlowIconImage(const PixelSurface& glow, std::int32_t size) {
  PixelSurface icon(size, size);
  const double scale = static_cast<double>(glow.width) / size;
  for (std::int32_t y = 0; y < size; ++y) {
    for (std::int32_t x = 0; x < size; ++x) {
      double sum = 0;
      for (std::int32_t j = 0; j < kSamples; ++j) {
        for (std::int32_t i = 0; i < kSamples; ++i) {
          sum += GreyAt(glow, (x + (i + 0.5) / kSamples) * scale, (y + (j + 0.5) / kSamples) * scale);
        }
      }
      const double grey = sum / (kSamples * kSamples);
      // White only near the core, so that the light keeps its colour on a white ground.
      const double white = grey * grey * grey;
      std::uint32_t pixel = Byte(grey * 255) << 24;
      for (int channel = 0; channel < 3; ++channel) {
        pixel |= Byte(kTint[channel] + (255 - kTint[channel]) * white) << (16 - 8 * channel);
      }
      icon.pixels[static_cast<std::size_t>(y) * size + x] = pixel;
    }
  }
  return icon;
}
