#include <gtest/gtest.h>

#include <cstdlib>

#include "app/glow_icon.h"
#include "platform/soft/canvas/soft_canvas.h"
#include "render/texture_images.h"

namespace {

PixelSurface DrawnGlow() {
  PixelSurface glow(kGlowTextureSize, kGlowTextureSize);
  SoftCanvas canvas;
  const DcHandle dc = canvas.AttachSurface(glow);
  DrawGlowImage(canvas, dc);
  canvas.DetachSurface(dc);
  return glow;
}

std::uint32_t Alpha(const PixelSurface& image, std::int32_t x, std::int32_t y) {
  return image.pixels[static_cast<std::size_t>(y) * image.width + x] >> 24;
}
std::uint32_t Channel(const PixelSurface& image, std::int32_t x, std::int32_t y, int shift) {
  return image.pixels[static_cast<std::size_t>(y) * image.width + x] >> shift & 0xFF;
}

TEST(GlowIcon, IsALightOnATransparentGroundAtEverySize) {
  const PixelSurface glow = DrawnGlow();
  for (const std::int32_t size : kGlowIconSizes) {
    SCOPED_TRACE(size);
    const PixelSurface icon = GlowIconImage(glow, size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    const std::int32_t middle = size / 2;
    // The core: nearly opaque and near white.
    EXPECT_GE(Alpha(icon, middle, middle), 220u);
    for (const int shift : {0, 8, 16}) EXPECT_GE(Channel(icon, middle, middle, shift), 200u);
    // The corners lie beyond the glow's radius.
    for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
      EXPECT_EQ(Alpha(icon, x, y), 0u) << x << "," << y;
    }
    // It fades outward from its brightest point (the texture's texel 32, half
    // a texel right of the middle), and the faint rim keeps the tint's full
    // strength (straight alpha): the blue 32, 112, 255, not darkened.
    std::int32_t peak = 0;
    for (std::int32_t x = 1; x < size; ++x) {
      if (Alpha(icon, x, middle) > Alpha(icon, peak, middle)) peak = x;
    }
    EXPECT_LE(std::abs(peak - middle), size / 64 + 1);
    std::int32_t rim = peak;
    for (std::int32_t x = peak + 1; x < size; ++x) {
      EXPECT_LE(Alpha(icon, x, middle), Alpha(icon, x - 1, middle)) << x;
      if (Alpha(icon, x, middle) > 0) rim = x;
    }
    ASSERT_GT(rim, peak);
    EXPECT_LT(Alpha(icon, rim, middle), 128u);
    const std::uint32_t blue[] = {255, 112, 32};  // by shift 0, 8, 16
    for (const int shift : {0, 8, 16}) EXPECT_NEAR(Channel(icon, rim, middle, shift), blue[shift / 8], 4u) << shift;
  }
}

TEST(GlowIcon, FollowsTheTextureItIsDrawnFrom) {
  // At 256 pixels each texel spans 4 × 4 pixels: the opacity there is the texel's grey.
  const PixelSurface icon = GlowIconImage(DrawnGlow(), 256);
  for (const std::int32_t texel : {32, 36, 40, 48, 56, 62}) {
    const std::int32_t pixel = 4 * texel + 1;
    EXPECT_NEAR(static_cast<int>(Alpha(icon, pixel, pixel)), GlowTexel(texel, texel), 8) << texel;
  }
}

}  // namespace
