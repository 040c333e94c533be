#include "platform/soft/surface/pixel_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

PixelSurface Numbered(std::int32_t width, std::int32_t height) {
  PixelSurface surface(width, height);
  for (std::size_t i = 0; i < surface.pixels.size(); ++i) surface.pixels[i] = static_cast<std::uint32_t>(i + 1);
  return surface;
}

// Moved into lent memory, the pixels are drawn there; a copy has its own, and
// taking them back keeps what was drawn while they were lent.
TEST(PixelSurface, LentMemoryHoldsThePixelsUntilTheyAreTakenBack) {
  PixelSurface surface = Numbered(3, 2);
  std::vector<std::uint32_t> memory(6, 0);
  surface.MoveInto(memory.data());
  EXPECT_EQ(memory, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(surface.DrawsIn(memory.data()));
  surface.Row(1)[2] = 60;
  EXPECT_EQ(memory[5], 60u);

  PixelSurface copy = surface;
  EXPECT_FALSE(copy.Lent());
  copy.Row(0)[0] = 99;
  EXPECT_EQ(memory[0], 1u);
  EXPECT_EQ(copy.pixels, (std::vector<std::uint32_t>{99, 2, 3, 4, 5, 60}));

  surface.Reclaim();
  std::fill(memory.begin(), memory.end(), 0u);
  EXPECT_FALSE(surface.Lent());
  EXPECT_EQ(surface.pixels, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 60}));

  const PixelSurface moved = std::move(surface);
  EXPECT_EQ(moved.Row(1)[2], 60u);
}

// A band's rows keep the numbers they have in the whole surface.
TEST(PixelSurface, ABandsRowsAreNumberedFromItsTop) {
  std::vector<std::uint32_t> memory(6, 0);
  PixelSurface band = PixelSurface::BandIn(memory.data(), 3, 10, 2);
  band.Row(10)[1] = 7;
  band.Row(11)[0] = 8;
  EXPECT_EQ(memory, (std::vector<std::uint32_t>{0, 7, 0, 8, 0, 0}));
  const PixelSurface copy = band;
  EXPECT_EQ(copy.Row(11)[0], 8u);
}

}  // namespace
