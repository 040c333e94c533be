/*
 * Draws triangles into small in-memory surfaces with the software rasteriser and compares the
 * resulting pixels with values worked out by hand. The helpers build screen-space vertices, turn
 * four corners into two clockwise triangles and prepare blend states; the tests then call
 * DrawTriangle directly, with no device or window in between. Each test draws on surfaces of its
 * own, so no test depends on what another drew. Together they pin down coverage, winding,
 * blending, texture sampling, perspective interpolation and clipping, and many expectations are
 * exact, so a change in rounding shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/soft/device/rasteriser.h"

namespace {

// Opaque white as a vertex colour, alpha in the top byte. Drawn pixels are compared with 0xFFFFFF
// instead, because the target's top byte stays zero.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// The defaults give a flat, untextured vertex: with rhw 1 at every corner, colours and texture
// coordinates interpolate linearly across the screen. Depth is fixed at 1. Tests of perspective or
// clipping pass their own rhw, the reciprocal of the distance from the eye.
ScreenVertex At(float x, float y, std::uint32_t colour = kWhite, float u = 0.0f, float v = 0.0f, float rhw = 1.0f) {
  return {x, y, 1.0f, rhw, colour, 0u, u, v};
}

// Corners 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, drawn as the
// strip's two triangles (0, 1, 2) and (2, 1, 3).
void DrawQuad(PixelSurface& target, const ScreenVertex (&q)[4], const RasterState& state) {
  DrawTriangle(target, q[0], q[1], q[2], state);
  DrawTriangle(target, q[2], q[1], q[3], state);
}

// Texture coordinates run from 0 to 1 across the rectangle, so a texture fits it exactly once
// whatever its size. The corners must keep left < right and top < bottom: swapping one pair
// mirrors the quad, which turns both triangles counter-clockwise and gets them culled.
void DrawRect(PixelSurface& target, float left, float top, float right, float bottom, const RasterState& state,
              std::uint32_t colour = kWhite) {
  const ScreenVertex q[4] = {At(left, top, colour, 0, 0), At(right, top, colour, 1, 0), At(left, bottom, colour, 0, 1),
                             At(right, bottom, colour, 1, 1)};
  DrawQuad(target, q, state);
}

RasterState Additive() {
  RasterState state;
  state.blend = kAdditiveBlend;
  return state;
}

RasterState AlphaBlend() {
  RasterState state;
  state.blend = kAlphaBlend;
  return state;
}

// A pixel counts as covered when it is not zero, so the shape has to be drawn in a colour other
// than black on a cleared surface.
std::vector<std::string> Coverage(const PixelSurface& surface) {
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < surface.height; ++y) {
    std::string row;
    for (std::int32_t x = 0; x < surface.width; ++x) row += surface.Row(y)[x] != 0 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Left and top edges own the centres that lie exactly on them, right and bottom edges do not. The
// rectangle from (2, 1) to (6, 4) therefore fills columns 2 to 5 and rows 1 to 3.
TEST(Rasteriser, PixelCentresAtIntegersWithTheTopLeftRule) {
  PixelSurface target(8, 6);
  DrawRect(target, 2.0f, 1.0f, 6.0f, 4.0f, RasterState{});
  EXPECT_EQ(Coverage(target), (std::vector<std::string>{"........", "..####..", "..####..", "..####..", "........",
                                                        "........"}));
  // Half a pixel further: the centres at 2 and 1 are no longer inside, those at 6 and 4 are.
  PixelSurface shifted(8, 6);
  DrawRect(shifted, 2.5f, 1.5f, 6.5f, 4.5f, RasterState{});
  EXPECT_EQ(Coverage(shifted), (std::vector<std::string>{"........", "........", "...####.", "...####.", "...####.",
                                                         "........"}));
}

// Additive blending makes the number of times a pixel was drawn readable from its value, which
// opaque drawing would hide.
TEST(Rasteriser, QuadsSharingAnEdgeOrADiagonalCoverEachPixelOnce) {
  PixelSurface target(8, 8);
  const RasterState add = Additive();
  constexpr std::uint32_t kQuarter = 0x40404040u;
  DrawRect(target, 0.0f, 0.0f, 3.0f, 8.0f, add, kQuarter);
  DrawRect(target, 3.0f, 0.0f, 8.0f, 8.0f, add, kQuarter);
  DrawRect(target, 0.0f, 0.0f, 8.0f, 8.0f, add, kQuarter);  // its diagonal crosses pixel centres
  // One layer adds 64 × 64/255 = 16 (0x10) to each channel. Every pixel lies in one of the two
  // side rectangles and in the full one, so it must hold 0x20; a gap at an edge would leave 0x10
  // and a double hit 0x30.
  for (std::uint32_t pixel : target.pixels) ASSERT_EQ(pixel, 0x202020u) << std::hex << pixel;
}

TEST(Rasteriser, CullsCounterClockwiseTriangles) {
  PixelSurface target(8, 8);
  // The same square mirrored left to right: both triangles run counter-clockwise.
  const ScreenVertex mirrored[4] = {At(6, 1), At(1, 1), At(6, 6), At(1, 6)};
  DrawQuad(target, mirrored, RasterState{});
  // Nothing may be drawn yet, since the clockwise square below goes into the same target and would
  // hide pixels left by the mirrored one.
  for (std::uint32_t pixel : target.pixels) ASSERT_EQ(pixel, 0u);
  const ScreenVertex clockwise[4] = {At(1, 1), At(6, 1), At(1, 6), At(6, 6)};
  DrawQuad(target, clockwise, RasterState{});
  EXPECT_EQ(target.Row(3)[3], 0xFFFFFFu);
}

TEST(Rasteriser, BlendPresetsClampAtFull) {
  struct Case {
    const char* name;
    RasterState state;
    std::uint32_t destination;
    std::uint32_t colour;
    std::uint32_t expected;
  };
  // The destinations and colours are chosen so that each channel shows one effect. In the half
  // alpha case red gains 255 × 128/255 = 128 and green 128 × 128/255 = 64, so 0x10 becomes 0x90
  // and 0x50. The last case has a vertex alpha of zero and still replaces the pixel, because
  // without blending alpha plays no part.
  const Case cases[] = {
      {"additive, clamped", Additive(), 0x00C8C864u, 0xFF6432C8u, 0x00FFFAFFu},  // 200+100, 200+50, 100+200
      {"additive, half alpha", Additive(), 0x00101010u, 0x80FF8000u, 0x00901010u + 0x4000u},
      {"alpha over black", AlphaBlend(), 0x00000000u, 0x80F00000u, 0x00780000u},  // 240 × 128/255 = 120.5
      {"alpha over white", AlphaBlend(), 0x00FFFFFFu, 0x7F000000u, 0x00808080u},  // 255 × 128/255
      {"alpha opaque", AlphaBlend(), 0x00123456u, 0xFFABCDEFu, 0x00ABCDEFu},
      {"no blending", RasterState{}, 0x00123456u, 0x00ABCDEFu, 0x00ABCDEFu},
  };
  for (const Case& c : cases) {
    PixelSurface target(4, 4);
    std::fill(target.pixels.begin(), target.pixels.end(), c.destination);
    DrawRect(target, 0.0f, 0.0f, 4.0f, 4.0f, c.state, c.colour);
    EXPECT_EQ(target.Row(1)[1], c.expected) << c.name << ": " << std::hex << target.Row(1)[1];
  }
}

// The texels have a zero top byte. If alpha came from the texture, the additive blend would scale
// the source to nothing and both targets would stay black.
TEST(Rasteriser, ModulatesTheTextureByTheVertexColourAndTakesAlphaFromTheVertex) {
  PixelSurface texture(2, 2);
  std::fill(texture.pixels.begin(), texture.pixels.end(), 0x808080u);
  RasterState state = Additive();
  state.texture = &texture;
  PixelSurface target(4, 4);
  DrawRect(target, 0.0f, 0.0f, 4.0f, 4.0f, state, 0xFFFF8000u);
  EXPECT_EQ(target.Row(2)[2], 0x804000u);  // 128 × 1, 128 × 128/255, 0
  PixelSurface half(4, 4);
  DrawRect(half, 0.0f, 0.0f, 4.0f, 4.0f, state, 0x80FFFFFFu);
  EXPECT_EQ(half.Row(2)[2], 0x404040u);  // 128 × 128/255
}

TEST(Rasteriser, PointAgainstBilinearSampling) {
  // Two texels, black and white, magnified onto eight pixels.
  PixelSurface texture(2, 1);
  texture.pixels = {0x000000u, 0xFFFFFFu};
  RasterState point;
  point.texture = &texture;
  // Copied from the point state so that the filters are the only difference between the two draws.
  RasterState bilinear = point;
  bilinear.magFilter = d3d::kMagLinear;
  bilinear.minFilter = d3d::kMinLinear;
  PixelSurface pointTarget(8, 1);
  PixelSurface bilinearTarget(8, 1);
  DrawRect(pointTarget, 0.0f, 0.0f, 8.0f, 1.0f, point);
  DrawRect(bilinearTarget, 0.0f, 0.0f, 8.0f, 1.0f, bilinear);
  std::vector<std::uint32_t> greys;
  for (std::uint32_t pixel : pointTarget.pixels) greys.push_back(pixel & 0xFF);
  // Point sampling takes the texel that 2u falls in: pixels 0 to 3 have 2u below 1 and get texel
  // 0, the rest texel 1.
  EXPECT_EQ(greys, (std::vector<std::uint32_t>{0, 0, 0, 0, 255, 255, 255, 255}));
  // Pixel centres at u = x/8: the texel coordinate 2u − 0.5 blends the two, wrapping at the ends.
  greys.clear();
  for (std::uint32_t pixel : bilinearTarget.pixels) greys.push_back(pixel & 0xFF);
  // Pixel 0 has texel coordinate −0.5, halfway between texel 0 and texel 1 wrapped round from the
  // other end, so 127.5 gives 128. Pixel 3 sits at 0.25 and takes 255 × 0.25, rounded to 64.
  EXPECT_EQ(greys, (std::vector<std::uint32_t>{128, 64, 0, 64, 128, 191, 255, 191}));
}

TEST(Rasteriser, TextureCoordinatesArePerspectiveCorrectAndWrap) {
  PixelSurface texture(4, 1);
  texture.pixels = {0x000000u, 0x555555u, 0xAAAAAAu, 0xFFFFFFu};
  RasterState state;
  state.texture = &texture;
  PixelSurface target(8, 1);
  // The right edge is three times as far: u runs fast near the eye, slowly far away.
  const ScreenVertex q[4] = {At(0, 0, kWhite, 0, 0, 1.0f), At(8, 0, kWhite, 1, 0, 1.0f / 3.0f),
                             At(0, 1, kWhite, 0, 1, 1.0f), At(8, 1, kWhite, 1, 1, 1.0f / 3.0f)};
  DrawQuad(target, q, state);
  // At 3/8 of the way u·rhw is 3/8 × 1/3 = 0.125 and rhw is 0.75, so u = 0.125 / 0.75 = 1/6 and 4u
  // stays in texel 0. Linear interpolation of u would land in texel 1.
  EXPECT_EQ(target.Row(0)[3], 0x000000u);  // u = 1/6 (affine would give 3/8)
  EXPECT_EQ(target.Row(0)[5], 0x555555u);  // u = 0.357 (affine 0.625)

  PixelSurface twice(8, 1);
  const ScreenVertex repeated[4] = {At(0, 0, kWhite, 0, 0), At(8, 0, kWhite, 2, 0), At(0, 1, kWhite, 0, 1),
                                    At(8, 1, kWhite, 2, 1)};
  DrawQuad(twice, repeated, state);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(twice.Row(0)[x], twice.Row(0)[x + 4]) << x;
  // Here u is 1.5, which wraps to 0.5 and selects texel 2. Clamping would give the last texel,
  // white.
  EXPECT_EQ(twice.Row(0)[6], 0xAAAAAAu);
}

TEST(Rasteriser, InterpolatesVertexColoursAcrossTheTriangle) {
  PixelSurface target(9, 1);
  const ScreenVertex q[4] = {At(0, 0, 0xFF000000u), At(8, 0, 0xFFFFFFFFu), At(0, 1, 0xFF000000u),
                             At(8, 1, 0xFFFFFFFFu)};
  DrawQuad(target, q, RasterState{});
  EXPECT_EQ(target.Row(0)[0], 0u);
  EXPECT_EQ(target.Row(0)[4], 0x808080u);  // 127.5 rounds up
  EXPECT_EQ(target.Row(0)[2], 0x404040u);
}

TEST(Rasteriser, NeverDrawsBehindTheEyeOrOutsideTheTarget) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    ScreenVertex a, b, c;
  };
  const Case nothing[] = {
      {"all behind", At(0, 0, kWhite, 0, 0, -1.0f), At(50, 0, kWhite, 0, 0, -1.0f), At(0, 50, kWhite, 0, 0, -1.0f)},
      {"not a number", At(nan, 0), At(50, 0), At(0, 50)},
      {"infinite rhw", At(0, 0, kWhite, 0, 0, inf), At(50, 0), At(0, 50)},
      {"rhw zero", At(0, 0, kWhite, 0, 0, 0.0f), At(50, 0), At(0, 50)},
      {"far off to the left", At(-1e30f, 0), At(-1e29f, 0), At(-1e30f, 1e30f)},
  };
  for (const Case& c : nothing) {
    PixelSurface target(16, 16);
    DrawTriangle(target, c.a, c.b, c.c, RasterState{});
    for (std::uint32_t pixel : target.pixels) ASSERT_EQ(pixel, 0u) << c.name;
  }

  // Huge and mixed-sign triangles: whatever is drawn stays inside the buffer (the sanitizer build checks).
  const Case something[] = {
      {"covering everything", At(-1e30f, -1e30f), At(1e30f, -1e30f), At(0, 1e30f)},
      {"one corner behind", At(4, 4, kWhite, 0, 0, 1.0f), At(12, 4, kWhite, 0, 0, 1.0f),
       At(-300, -9000, kWhite, 0, 0, -0.001f)},
      {"two corners behind", At(8, 8, kWhite, 0, 0, 0.5f), At(1e6f, -3e6f, kWhite, 0, 0, -1e-6f),
       At(-5e5f, -1e7f, kWhite, 0, 0, -2e-6f)},
  };
  for (const Case& c : something) {
    PixelSurface target(16, 16);
    DrawTriangle(target, c.a, c.b, c.c, RasterState{});
    // The reversed order has the opposite winding, so culling cannot drop both draws and the
    // clipping code is reached for any triangle with area.
    DrawTriangle(target, c.c, c.b, c.a, RasterState{});
    EXPECT_EQ(target.pixels.size(), 256u) << c.name;
  }
  PixelSurface covered(16, 16);
  // The corners run clockwise and the whole target lies deep inside, so every pixel must be filled
  // despite coordinates of 1e30.
  DrawTriangle(covered, something[0].a, something[0].b, something[0].c, RasterState{});
  for (std::uint32_t pixel : covered.pixels) ASSERT_EQ(pixel, 0xFFFFFFu);
}

TEST(Rasteriser, DrawsAnyPositiveRhwOnAndOffTheGuardBand) {
  // All four corners share one rhw, so its size must not affect coverage, even at 1e-6 for a very
  // distant quad.
  for (float rhw : {4.0f, 1.0f, 1e-6f}) {
    for (float far : {6.0f, 5000.0f}) {  // inside the guard band, and clipped by it
      PixelSurface target(8, 8);
      const ScreenVertex q[4] = {At(2, 2, kWhite, 0, 0, rhw), At(far, 2, kWhite, 1, 0, rhw),
                                 At(2, far, kWhite, 0, 1, rhw), At(far, far, kWhite, 1, 1, rhw)};
      DrawQuad(target, q, RasterState{});
      EXPECT_EQ(target.Row(2)[2], 0xFFFFFFu) << rhw << " " << far;
      EXPECT_EQ(target.Row(5)[5], 0xFFFFFFu) << rhw << " " << far;
      EXPECT_EQ(target.Row(1)[1], 0u) << rhw << " " << far;
      // With the far edge at 6 the quad ends at column and row 5; with 5000 it runs past the 8 × 8
      // target and reaches the last pixel.
      EXPECT_EQ(target.Row(7)[7], far > 8.0f ? 0xFFFFFFu : 0u) << rhw << " " << far;
    }
  }
}

TEST(Rasteriser, ClipsATriangleThatReachesBehindTheEyeAtTheEyesSide) {
  // World points (x, y, depth) seen by an eye at the origin, screen = 100 + 100·x/depth.
  auto project = [](double x, double y, double depth) {
    return At(static_cast<float>(100.0 + 100.0 * x / depth), static_cast<float>(100.0 + 100.0 * y / depth), kWhite,
              0, 0, static_cast<float>(1.0 / depth));
  };
  PixelSurface target(200, 200);
  // A floor-like triangle from far in front to behind the eye.
  DrawTriangle(target, project(-1, 1, 10), project(1, 1, 10), project(0, 1, -10), RasterState{});
  // In front it is the part from depth 10 to depth 1: below the horizon, widening downwards.
  EXPECT_EQ(target.Row(115)[100], 0xFFFFFFu);
  EXPECT_EQ(target.Row(105)[100], 0u) << "nearer than depth 10 lies lower on the screen";
  EXPECT_EQ(target.Row(99)[100], 0u) << "nothing above the horizon";
}

}  // namespace
