// The span filler against the rasteriser's reference loop, in both of its
// builds (two lanes, and the widest the processor has), triangle by triangle.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "platform/soft/rasteriser.h"
#include "platform/soft/triangle_fill.h"

namespace {

constexpr std::uint32_t kLinear = 2;

PixelSurface RandomTexture(std::int32_t width, std::int32_t height, bool grey, std::mt19937& random) {
  PixelSurface texture(width, height);
  std::uniform_int_distribution<std::uint32_t> byte(0, 255);
  for (std::uint32_t& texel : texture.pixels) {
    const std::uint32_t g = byte(random);
    texel = grey ? g * 0x010101u : (byte(random) << 16 | byte(random) << 8 | byte(random));
  }
  return texture;
}

RasterState BlendedBilinear(const PixelSurface& texture, std::uint32_t destinationBlend) {
  RasterState state;
  state.texture = &texture;
  state.magFilter = kLinear;
  state.minFilter = kLinear;
  state.alphaBlend = true;
  state.sourceBlend = 5;  // D3DBLEND_SRCALPHA
  state.destinationBlend = destinationBlend;
  state.alphaOp = 4;    // D3DTOP_MODULATE
  state.alphaArg1 = 2;  // D3DTA_TEXTURE
  state.alphaArg2 = 0;  // D3DTA_DIFFUSE
  return state;
}

// The vertex as the rasteriser hands it to its fill.
FillVertex ForFill(const ScreenVertex& v) {
  const std::uint32_t c = v.diffuse;
  return {v.x, v.y, v.rhw, {(c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0, (c >> 24) / 255.0},
          v.u, v.v};
}

TEST(TriangleFill, BothBuildsMatchTheReferenceLoop) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> coordinate(-20.0f, 220.0f);
  std::uniform_real_distribution<float> texel(-2.0f, 3.0f);
  std::uniform_real_distribution<float> rhw(1e-5f, 1e-2f);
  std::uniform_int_distribution<std::uint32_t> colour(0, 0xFFFFFFFF);
  std::uniform_int_distribution<std::uint32_t> pixel(0, 0x00FFFFFF);
  const PixelSurface textures[] = {RandomTexture(64, 64, true, random), RandomTexture(16, 32, false, random)};
  int drawn = 0;
  for (int trial = 0; trial < 600; ++trial) {
    const PixelSurface& texture = textures[trial % 2];
    const RasterState state = BlendedBilinear(texture, trial % 3 == 0 ? 2u : 6u);  // additive or alpha
    std::array<ScreenVertex, 3> v{};
    for (ScreenVertex& corner : v) {
      corner = {coordinate(random), coordinate(random), 1.0f, rhw(random), colour(random), 0, texel(random),
                texel(random)};
    }
    const double twice = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
    if (twice < 0) std::swap(v[1], v[2]);  // clockwise on the screen, as the passes draw

    PixelSurface start(200, 200);
    for (std::uint32_t& p : start.pixels) p = pixel(random);
    PixelSurface expected = start;
    DrawTriangle(expected, v[0], v[1], v[2], state);
    const std::array<FillVertex, 3> fill{ForFill(v[0]), ForFill(v[1]), ForFill(v[2])};
    for (const FillWidth width : {FillWidth::TwoLanes, FillWidth::Widest}) {
      PixelSurface actual = start;
      if (!FillTriangleFast(actual, fill, state, nullptr, width)) continue;  // minified: the reference's own
      ++drawn;
      ASSERT_EQ(actual.pixels, expected.pixels)
          << "triangle " << trial << (width == FillWidth::TwoLanes ? ", two lanes" : ", widest");
    }
  }
  EXPECT_GT(drawn, 600);  // most of them magnify their texture, as the floor does
}

TEST(TriangleFill, DeclinesWhatItDoesNotDraw) {
  std::mt19937 random(9);
  const PixelSurface texture = RandomTexture(64, 64, true, random);
  const PixelSurface odd = RandomTexture(48, 64, true, random);
  const std::array<FillVertex, 3> big{FillVertex{0, 0, 1e-3, {1, 1, 1, 0.5}, 0, 0},
                                      FillVertex{100, 0, 1e-3, {1, 1, 1, 0.5}, 1, 0},
                                      FillVertex{0, 100, 1e-3, {1, 1, 1, 0.5}, 0, 1}};
  struct Case {
    const char* what;
    RasterState state;
  };
  RasterState point = BlendedBilinear(texture, 6);
  point.magFilter = 1;
  RasterState opaque = BlendedBilinear(texture, 6);
  opaque.alphaBlend = false;
  RasterState untextured = BlendedBilinear(texture, 6);
  untextured.texture = nullptr;
  const Case cases[] = {{"point sampling", point},
                        {"no blending", opaque},
                        {"no texture", untextured},
                        {"a texture width that is no power of two", BlendedBilinear(odd, 6)}};
  for (const Case& c : cases) {
    PixelSurface target(100, 100);
    EXPECT_FALSE(FillTriangleFast(target, big, c.state)) << c.what;
    EXPECT_EQ(target.pixels, std::vector<std::uint32_t>(100 * 100, 0u)) << c.what;
  }
}

}  // namespace
