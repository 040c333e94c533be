// The span filler against the rasteriser's reference loop, in both of its
// builds (four lanes, and the widest the processor has), triangle by
// triangle, in every state the passes use and some they do not.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>

#include "platform/soft/device/rasteriser.h"
#include "platform/soft/device/triangle_fill.h"

namespace {

PixelSurface RandomTexture(std::int32_t width, std::int32_t height, bool grey, std::mt19937& random) {
  PixelSurface texture(width, height);
  std::uniform_int_distribution<std::uint32_t> byte(0, 255);
  for (std::uint32_t& texel : texture.pixels) {
    const std::uint32_t g = byte(random);
    // The unused top byte set too: the rasteriser must not read it.
    texel = byte(random) << 24 | (grey ? g * 0x010101u : (byte(random) << 16 | byte(random) << 8 | byte(random)));
  }
  return texture;
}

RasterState Blended(const PixelSurface* texture, std::uint32_t filter, std::uint32_t destinationBlend) {
  RasterState state;
  state.texture = texture;
  state.magFilter = filter;
  state.minFilter = filter;
  state.Blend() = kAlphaBlend;
  state.destinationBlend = destinationBlend;
  return state;
}

// The four-lane build, and the eight-lane one where the processor has AVX2.
const char* BuildName(FillWidth width) { return width == FillWidth::Narrow ? "FourLanes" : "EightLanes"; }
class TriangleFillBuild : public testing::TestWithParam<FillWidth> {};

TEST_P(TriangleFillBuild, MatchesTheReferenceLoopInEveryState) {
  const FillWidth width = GetParam();
  if (width == FillWidth::Widest && !EightLanesAvailable()) {
    GTEST_SKIP() << "the eight-lane build needs AVX2, which this processor lacks";
  }
  std::mt19937 random(5);
  const PixelSurface grey = RandomTexture(64, 64, true, random);
  const PixelSurface coloured = RandomTexture(16, 32, false, random);
  const PixelSurface odd = RandomTexture(48, 20, false, random);
  RasterState opaque = Blended(&coloured, d3d::kMagLinear, d3d::kBlendInvSrcAlpha);
  opaque.alphaBlend = false;
  RasterState swappedArguments = Blended(&grey, d3d::kMagLinear, d3d::kBlendInvSrcAlpha);
  std::swap(swappedArguments.alphaArg1, swappedArguments.alphaArg2);
  struct Case {
    const char* what;
    RasterState state;
    float texelRange;  // texture coordinates from -range to +range
  };
  const Case cases[] = {
      {"bilinear, alpha blended (the floor)", Blended(&grey, d3d::kMagLinear, d3d::kBlendInvSrcAlpha), 3.0f},
      {"bilinear, additive", Blended(&coloured, d3d::kMagLinear, d3d::kBlendOne), 3.0f},
      {"bilinear grey, additive", Blended(&grey, d3d::kMagLinear, d3d::kBlendOne), 3.0f},
      {"point, alpha blended (the logo)", Blended(&coloured, d3d::kMagPoint, d3d::kBlendInvSrcAlpha), 3.0f},
      {"arguments swapped", swappedArguments, 3.0f},
      {"far-wrapped coordinates", Blended(&grey, d3d::kMagLinear, d3d::kBlendInvSrcAlpha), 3e5f},
      {"no texture (the bar)", Blended(nullptr, d3d::kMagPoint, d3d::kBlendInvSrcAlpha), 3.0f},
      {"no blending", opaque, 3.0f},
      {"a texture of no power-of-two size", Blended(&odd, d3d::kMagLinear, d3d::kBlendOne), 3.0f},
  };
  std::uniform_real_distribution<float> coordinate(-20.0f, 220.0f);
  std::uniform_real_distribution<float> rhw(1e-5f, 1e-2f);
  std::uniform_int_distribution<std::uint32_t> colour(0, 0xFFFFFFFF);
  std::uniform_int_distribution<std::uint32_t> pixel(0, 0xFFFFFFFF);  // the unused top byte too: written as 0
  std::uniform_int_distribution<std::int32_t> row(0, 199);
  for (const Case& c : cases) {
    std::uniform_real_distribution<float> texel(-c.texelRange, c.texelRange);
    TexelQuads texelQuads;
    if (c.state.texture != nullptr) MakeTexelQuads(*c.state.texture, texelQuads);
    int filled = 0;
    for (int trial = 0; trial < 150; ++trial) {
      std::array<ScreenVertex, 3> v{};
      for (ScreenVertex& corner : v) {
        corner = {coordinate(random), coordinate(random), 1.0f, rhw(random), colour(random), 0, texel(random),
                  texel(random)};
      }
      PixelSurface start(200, 200);
      for (std::uint32_t& p : start.pixels) p = pixel(random);
      TriangleSetups setups;
      // Clockwise on the screen, as the passes draw.
      int count = SetUpTriangles(200, 200, v[0], v[1], v[2], c.state, setups);
      if (count == 0) count = SetUpTriangles(200, 200, v[0], v[2], v[1], c.state, setups);
      if (count == 0) continue;  // no pixel centre inside
      ASSERT_EQ(count, 1) << c.what;
      PixelSurface expected = start;
      FillReference(expected, setups[0], 0, 199);
      // Drawn in two bands, split at some row: each band alone must give its rows.
      const std::int32_t split = row(random);
      for (const TexelQuads* quads : {static_cast<const TexelQuads*>(nullptr), static_cast<const TexelQuads*>(&texelQuads)}) {
        PixelSurface actual = start;
        FillTriangle(actual, setups[0], split, 199, quads, width);
        FillTriangle(actual, setups[0], 0, split - 1, quads, width);
        ASSERT_EQ(actual.pixels, expected.pixels)
            << c.what << ", triangle " << trial << (quads != nullptr ? ", texel quads" : "");
      }
      filled += expected.pixels != start.pixels;
    }
    EXPECT_GT(filled, 100) << c.what;  // most triangles cover pixels
  }
}

INSTANTIATE_TEST_SUITE_P(Each, TriangleFillBuild, testing::Values(FillWidth::Narrow, FillWidth::Widest),
                         [](const testing::TestParamInfo<FillWidth>& build) { return BuildName(build.param); });

TEST(RasterRules, TexturePositionsWrapToTheirTexelFromAnywhere) {
  struct Case {
    float position;  // in 1/256 texel, texture 64 texels wide
    std::int32_t expected;
  };
  const Case cases[] = {
      {0.0f, 0},
      {255.9f, 255},
      {-0.5f, 64 * 256 - 1},               // just left of the first texel: the last one
      {64.0f * 256.0f, 0},                 // one period on
      {0x1p31f + 300.0f * 256.0f, 44 * 256},  // beyond any integer conversion: wrapped first
      {-0x1p40f, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TexelPosition(c.position, 64), c.expected) << c.position;
}

}  // namespace
