// The span filler against the rasteriser's reference loop, in each of its
// builds that the processor runs (four lanes, eight with AVX2, sixteen for
// the floor with AVX-512), triangle by triangle, in every state the passes
// use and some they do not.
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
  state.blend = kAlphaBlend;
  state.blend.destinationBlend = destinationBlend;
  return state;
}

// The four-lane build, the eight-lane one where the processor has AVX2 and
// the sixteen-lane one where it has AVX-512.
const char* BuildName(FillWidth width) {
  switch (width) {
    case FillWidth::Narrow: return "FourLanes";
    case FillWidth::Eight: return "EightLanes";
    case FillWidth::Widest: return "SixteenLanes";
  }
  return "";
}
class TriangleFillBuild : public testing::TestWithParam<FillWidth> {};

TEST_P(TriangleFillBuild, MatchesTheReferenceLoopInEveryState) {
  const FillWidth width = GetParam();
  if (width == FillWidth::Eight && !EightLanesAvailable()) {
    GTEST_SKIP() << "the eight-lane build needs AVX2, which this processor lacks";
  }
  if (width == FillWidth::Widest && !SixteenLanesAvailable()) {
    GTEST_SKIP() << "the sixteen-lane build needs AVX-512 F and BW, which this processor lacks";
  }
  std::mt19937 random(5);
  const PixelSurface grey = RandomTexture(64, 64, true, random);
  const PixelSurface wideGrey = RandomTexture(128, 32, true, random);  // another shift for the rows
  const PixelSurface coloured = RandomTexture(16, 32, false, random);
  const PixelSurface odd = RandomTexture(48, 20, false, random);
  RasterState opaque = Blended(&coloured, d3d::kMagLinear, d3d::kBlendInvSrcAlpha);
  opaque.blend.alphaBlend = false;
  RasterState swappedArguments = Blended(&grey, d3d::kMagLinear, d3d::kBlendInvSrcAlpha);
  std::swap(swappedArguments.blend.alphaArg1, swappedArguments.blend.alphaArg2);
  struct Case {
    const char* what;
    RasterState state;
    float texelRange;  // texture coordinates from -range to +range
    int alpha = -1;    // every vertex's alpha, else random
  };
  const RasterState floor = Blended(&grey, d3d::kMagLinear, d3d::kBlendInvSrcAlpha);
  const RasterState greyAdded = Blended(&grey, d3d::kMagLinear, d3d::kBlendOne);
  const Case cases[] = {
      {"bilinear grey, alpha blended, alpha 127 everywhere (the floor)", floor, 3.0f, 127},
      {"bilinear grey, additive, alpha 127 everywhere", greyAdded, 3.0f, 127},
      {"bilinear grey, alpha blended, alpha 0 everywhere", floor, 3.0f, 0},
      {"bilinear grey, alpha blended, alpha 255 everywhere", floor, 3.0f, 255},
      {"bilinear grey, additive, alpha 200 everywhere", greyAdded, 3.0f, 200},
      {"bilinear grey, alpha blended", floor, 3.0f},
      {"bilinear grey, 128 texels wide, alpha 127 everywhere", Blended(&wideGrey, d3d::kMagLinear, d3d::kBlendInvSrcAlpha),
       3.0f, 127},
      {"bilinear, additive", Blended(&coloured, d3d::kMagLinear, d3d::kBlendOne), 3.0f},
      {"bilinear grey, additive", greyAdded, 3.0f},
      {"point, alpha blended (the logo)", Blended(&coloured, d3d::kMagPoint, d3d::kBlendInvSrcAlpha), 3.0f},
      {"arguments swapped", swappedArguments, 3.0f},
      {"far-wrapped coordinates", floor, 3e5f},
      {"far-wrapped coordinates, alpha 127 everywhere", floor, 3e5f, 127},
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
        if (c.alpha >= 0) corner.diffuse = (corner.diffuse & 0x00FFFFFFu) | static_cast<std::uint32_t>(c.alpha) << 24;
      }
      PixelSurface start(200, 200);
      for (std::uint32_t& p : start.pixels) p = pixel(random);
      TriangleSetups setups;
      // Clockwise on the screen, as the passes draw.
      int count = SetUpTriangles(200, 200, v[0], v[1], v[2], c.state, setups);
      if (count == 0) count = SetUpTriangles(200, 200, v[0], v[2], v[1], c.state, setups);
      if (count == 0) continue;  // no pixel centre inside
      ASSERT_EQ(count, 1) << c.what;
      if (c.alpha >= 0) {
        ASSERT_TRUE(setups[0].colour[3].perX == 0 && setups[0].colour[3].perY == 0)
            << c.what << ": one alpha at every vertex sets up a plane without slope";
      }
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

INSTANTIATE_TEST_SUITE_P(Each, TriangleFillBuild,
                         testing::Values(FillWidth::Narrow, FillWidth::Eight, FillWidth::Widest),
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
