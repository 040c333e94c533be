#include "platform/wayland/surface_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(SurfaceScale, PixelsRoundHalfwayAwayFromZero) {
  struct Case {
    std::int32_t units;
    std::int32_t scale;  // in 120ths
    std::int64_t pixels;
  };
  const Case cases[] = {
      {1280, 180, 1920}, {720, 180, 1080},  // sway's scale 1.5 on 1920 x 1080
      {1281, 180, 1922}, {1, 180, 2},       // odd sizes: x.5 goes up
      {2, 150, 3},       {3, 150, 4},       // 1.25: 2.5 up, 3.75 to the nearest
      {7, 140, 8},       {5, 132, 6},       // 8.17 down; 5.5 up
      {0, 180, 0},       {512, 240, 1024},  {1280, 120, 1280},
      {16384, 12000, 1638400},  // scale 100: no 32-bit overflow on the way
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PixelsAtScale(c.units, c.scale), c.pixels) << c.units << " units at " << c.scale << "/120";
  }
}

TEST(SurfaceScale, UnitsHoldingAreTheFewestWhosePixelsHoldThem) {
  for (const std::int32_t scale : {120, 132, 150, 160, 180, 210, 240, 300, 360}) {
    for (std::int32_t pixels = 1; pixels <= 400; ++pixels) {
      const std::int32_t units = UnitsHolding(pixels, scale);
      EXPECT_GE(PixelsAtScale(units, scale), pixels) << pixels << " at " << scale;
      EXPECT_LT(PixelsAtScale(units - 1, scale), pixels) << pixels << " at " << scale;
    }
  }
  // The panel's 333 rows at 192 dpi take 167 units, 334 pixels; 4 pixels at 1.5 take 3 units, 5 pixels.
  EXPECT_EQ(UnitsHolding(333, 240), 167);
  EXPECT_EQ(UnitsHolding(4, 180), 3);
  EXPECT_EQ(UnitsHolding(0, 180), 0);
}

TEST(SurfaceScale, DpiFollowsTheScale) {
  struct Case {
    std::int32_t scale;
    std::int32_t dpi;
  };
  const Case cases[] = {{120, 96}, {150, 120}, {156, 125}, {180, 144}, {240, 192}, {360, 288}};
  for (const auto& c : cases) EXPECT_EQ(DpiAtScale(c.scale), c.dpi) << c.scale;
}

TEST(SurfaceScale, AnOutputsScaleIsItsPixelsOverItsLayoutSize) {
  struct Case {
    std::int32_t pixels;
    std::int32_t logical;
    std::int32_t scale;
  };
  const Case cases[] = {
      {1920, 1920, 120}, {1920, 1280, 180}, {1920, 960, 240},
      {1920, 1536, 150},  // 1.25
      {1920, 1440, 160},  // 4/3, to the nearest 120th
      {1366, 1093, 150},  // 1.25 with the layout's size rounded
      {0, 1280, 0},      {1920, 0, 0},  // not said yet
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleOfLayoutSize(c.pixels, c.logical), c.scale) << c.pixels << "/" << c.logical;
}

}  // namespace
