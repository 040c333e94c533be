// The sprite path against the rasteriser it stands in for: every quad it
// takes must come out byte for byte as DrawTriangle draws its two triangles,
// in each build of its rows that the processor runs (four lanes, and
// sixteen with AVX-512).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "platform/soft/device/rasteriser.h"
#include "platform/soft/device/sprite_fill.h"

namespace {

constexpr std::uint32_t kPoint = d3d::kMagPoint;
constexpr std::uint32_t kLinear = d3d::kMagLinear;
static_assert(d3d::kMinPoint == kPoint && d3d::kMinLinear == kLinear);

// The grey disc the passes draw sprites with.
PixelSurface GlowTexture() {
  // The disc has at most 33 greys, well within what IndexTexture accepts, because the distance is
  // cut to a whole number before it is scaled.
  PixelSurface texture(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // The centre texel (32, 32) gives 255, a distance of 31 gives 255 - 248 = 7, and a distance
      // of 32 gives -1, which the next line raises to 0. Without that clamp a negative grey would
      // spill into the other channels.
      const int grey = 255 - 8 * static_cast<int>(std::sqrt((x - 32) * (x - 32) + (y - 32) * (y - 32)));
      const auto g = static_cast<std::uint32_t>(grey < 0 ? 0 : grey);
      texture.Row(y)[x] = g << 16 | g << 8 | g;
    }
  }
  return texture;
}

// Coloured texels of an odd size, so that wrap and size both matter.
PixelSurface PaletteTexture(std::mt19937& random) {
  // Neither 24 nor 40 is a power of two, so wrapping by masking the low bits would pick wrong
  // texels here, though it would pass on the 64 by 64 disc.
  PixelSurface texture(24, 40);
  std::uniform_int_distribution<std::uint32_t> colour(0, 0xFFFFFFFF);
  // 200 entries keep the texture under the 256-colour limit of IndexTexture. Repeated random
  // entries can only lower the count.
  std::vector<std::uint32_t> palette(200);
  for (std::uint32_t& entry : palette) entry = colour(random);
  std::uniform_int_distribution<std::size_t> pick(0, palette.size() - 1);
  for (std::uint32_t& texel : texture.pixels) texel = palette[pick(random)];
  return texture;
}

RasterState AdditiveState(const PixelSurface& texture) {
  RasterState state;
  state.blend = kAdditiveBlend;
  state.texture = &texture;
  return state;
}

// The centre and half the side in pixels, with one rhw (1/w) and one colour for all four corners.
// A zero or negative halfSize is allowed and gives the empty and mirrored quads that must be
// refused.
struct Sprite {
  float x, y, halfSize, rhw;
  std::uint32_t colour;
};

// Corners come in the order top left, top right, bottom left, bottom right, which both
// DrawReference and FillSprite rely on. A centre of 50 with half-size 10 runs from 40 to 60, and
// the texture spans the quad exactly once.
std::array<ScreenVertex, 4> Corners(const Sprite& s) {
  const float left = s.x - s.halfSize, right = s.x + s.halfSize, top = s.y - s.halfSize, bottom = s.y + s.halfSize;
  return {ScreenVertex{left, top, 1.0f, s.rhw, s.colour, 0, 0.0f, 0.0f},
          ScreenVertex{right, top, 1.0f, s.rhw, s.colour, 0, 1.0f, 0.0f},
          ScreenVertex{left, bottom, 1.0f, s.rhw, s.colour, 0, 0.0f, 1.0f},
          ScreenVertex{right, bottom, 1.0f, s.rhw, s.colour, 0, 1.0f, 1.0f}};
}

// The halves share the diagonal from c[1] to c[2], and both run clockwise on the screen. Listing
// the second as c[1], c[2], c[3] would turn it the other way round.
void DrawReference(PixelSurface& target, const std::array<ScreenVertex, 4>& c, const RasterState& state) {
  DrawTriangle(target, c[0], c[1], c[2], state);
  DrawTriangle(target, c[2], c[1], c[3], state);
}

// Noise in all 32 bits makes the blend meet many destination values, and lets the comparison see
// what happens to the unused top byte too.
PixelSurface NoisyTarget(std::int32_t width, std::int32_t height, std::mt19937& random) {
  PixelSurface target(width, height);
  std::uniform_int_distribution<std::uint32_t> pixel(0, 0xFFFFFFFF);
  for (std::uint32_t& p : target.pixels) p = pixel(random);
  return target;
}

// The sprite path over the whole target, as the device takes a quad: false,
// drawing nothing, for a quad that is no such sprite.
bool FillSpriteAlone(PixelSurface& target, const ScreenVertex* corners, const IndexedTexture& texture,
                     const RasterState& state, FillWidth fill = FillWidth::Widest) {
  SpriteSetup sprite;
  if (!SetUpSprite(target.width, target.height, corners, texture, state, sprite)) return false;
  std::array<std::uint32_t, 256> added;
  SpriteAdditions(sprite, added.data());
  std::vector<std::int32_t> columns(static_cast<std::size_t>(std::max(sprite.covered.right - sprite.covered.left, 0)));
  SpriteColumns(sprite, columns.data());
  FillSprite(target, sprite, added.data(), columns.data(), 0, target.height - 1, fill);
  return true;
}

// The four-lane rows, and the sixteen-lane ones where the processor has AVX-512.
class SpriteRows : public testing::TestWithParam<FillWidth> {
 protected:
  void SetUp() override {
    if (GetParam() == FillWidth::Widest && !SixteenLaneSpritesAvailable()) {
      GTEST_SKIP() << "the sixteen-lane rows need AVX-512 F, BW and VBMI, which this processor lacks";
    }
  }
};

// Draws each sprite both ways on copies of one target; returns how many the sprite path took.
int ExpectSameAsReference(const std::vector<Sprite>& sprites, const PixelSurface& texture, std::mt19937& random,
                          FillWidth fill, std::int32_t width = 160, std::int32_t height = 120) {
  IndexedTexture indexed;
  EXPECT_TRUE(IndexTexture(texture, indexed));
  const RasterState state = AdditiveState(texture);
  EXPECT_TRUE(SpriteStateSupported(state));
  int taken = 0;
  for (const Sprite& sprite : sprites) {
    const PixelSurface start = NoisyTarget(width, height, random);
    PixelSurface expected = start;
    PixelSurface actual = start;
    const auto corners = Corners(sprite);
    DrawReference(expected, corners, state);
    if (!FillSpriteAlone(actual, corners.data(), indexed, state, fill)) {
      EXPECT_EQ(actual.pixels, start.pixels) << "a refused sprite must draw nothing";
      continue;
    }
    ++taken;
    for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
      if (actual.pixels[i] == expected.pixels[i]) continue;
      ADD_FAILURE() << "pixel " << i % width << "," << i / width << " is " << std::hex << actual.pixels[i]
                    << ", the rasteriser gives " << expected.pixels[i] << std::dec << "; sprite at " << sprite.x
                    << "," << sprite.y << " half-size " << sprite.halfSize << " rhw " << sprite.rhw;
      return taken;
    }
  }
  return taken;
}

TEST_P(SpriteRows, RandomSpritesMatchTheRasteriser) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> position(-40.0f, 200.0f);
  std::uniform_real_distribution<float> size(0.01f, 60.0f);
  std::uniform_real_distribution<float> rhw(1e-5f, 1e-3f);
  std::uniform_int_distribution<std::uint32_t> colour(0, 0xFFFFFFFF);
  std::vector<Sprite> sprites;
  for (int i = 0; i < 400; ++i) sprites.push_back({position(random), position(random), size(random), rhw(random), colour(random)});
  const PixelSurface glow = GlowTexture();
  EXPECT_EQ(ExpectSameAsReference(sprites, glow, random, GetParam()), 400);
  // Too many colours for the sixteen-lane rows: the four-lane ones draw it in either build.
  const PixelSurface coloured = PaletteTexture(random);
  EXPECT_EQ(ExpectSameAsReference(sprites, coloured, random, GetParam()), 400);
}

// A sprite's set-up holds what SetUpTriangle makes of its first half, bit for
// bit, and refuses the quads whose halves the rasteriser would filter bilinearly.
TEST(SpriteFill, SetUpIsTheRasterisersFirstHalf) {
  std::mt19937 random(17);
  std::uniform_real_distribution<float> position(-40.0f, 200.0f);
  std::uniform_real_distribution<float> size(0.01f, 60.0f);
  std::uniform_real_distribution<float> rhw(1e-5f, 1.0f);
  std::uniform_int_distribution<std::uint32_t> colour(0, 0xFFFFFFFF);
  const PixelSurface glow = GlowTexture();
  const PixelSurface coloured = PaletteTexture(random);
  // Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 count as different, and
  // a NaN equals itself if its bits agree.
  auto bits = [](const FloatPlane& p) {
    return std::array<std::uint32_t, 3>{std::bit_cast<std::uint32_t>(p.atOrigin), std::bit_cast<std::uint32_t>(p.perX),
                                        std::bit_cast<std::uint32_t>(p.perY)};
  };
  int compared = 0;
  for (const PixelSurface* texture : {&glow, &coloured}) {
    IndexedTexture indexed;
    ASSERT_TRUE(IndexTexture(*texture, indexed));
    // With the linear filter, only some quads are bilinear, depending on how large they are drawn.
    // SetUpSprite therefore has to decide for each quad, not for the state as a whole.
    for (const std::uint32_t magFilter : {kPoint, kLinear}) {
      RasterState state = AdditiveState(*texture);
      state.magFilter = magFilter;
      for (int i = 0; i < 500; ++i) {
        const Sprite sprite{position(random), position(random), size(random), rhw(random), colour(random)};
        const auto corners = Corners(sprite);
        SpriteSetup setup;
        const bool taken = SetUpSprite(160, 120, corners.data(), indexed, state, setup);
        const RasterVertex half[3] = {FromScreen(corners[0]), FromScreen(corners[1]), FromScreen(corners[2])};
        TriangleSetup triangle;
        // When the first half has nothing to fill there is no set-up to compare. The sprite may
        // then be refused, or be taken with an empty covered area.
        if (!SetUpTriangle(half, state, 160, 120, triangle)) {
          EXPECT_TRUE(!taken || setup.covered.Empty()) << "sprite " << i;
          continue;
        }
        EXPECT_EQ(taken, !triangle.bilinear) << "sprite " << i;
        if (!taken) continue;
        ++compared;
        EXPECT_EQ(setup.minX, triangle.minX) << "sprite " << i;
        EXPECT_EQ(setup.minY, triangle.minY) << "sprite " << i;
        EXPECT_EQ(bits(setup.s), bits(triangle.s)) << "sprite " << i;
        EXPECT_EQ(bits(setup.t), bits(triangle.t)) << "sprite " << i;
        // All corners share one rhw, so a single w serves the whole sprite, and the plane's value
        // at the origin is enough to derive it. The same holds for the colour levels below.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(setup.w), std::bit_cast<std::uint32_t>(1.0f / triangle.rhw.atOrigin));
        for (int c = 0; c < 3; ++c) EXPECT_EQ(setup.levels[c], ColourLevel(triangle.colour[c].atOrigin)) << c;
        EXPECT_EQ(setup.alpha, Opacity(state, 255, ColourLevel(triangle.colour[3].atOrigin)));
      }
    }
  }
  // Of the 2000 quads tried, enough must reach the comparisons, or the test could pass by skipping
  // nearly everything.
  EXPECT_GT(compared, 500);
}

// Corners on pixel centres and sizes that divide the texture: texel
// coordinates land exactly on texel edges, where the rasteriser's own
// rounding (even a step below 0 that wraps to the last texel) decides.
TEST_P(SpriteRows, ExactTexelEdgesFollowTheRasteriser) {
  std::mt19937 random(11);
  std::vector<Sprite> sprites;
  for (const float half : {0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 48.0f, 3.0f, 12.0f, 0.25f, 0.125f}) {
    for (const float centre : {40.0f, 40.5f, 40.25f, 41.0f / 3.0f}) {
      for (const float rhw : {1.0f / 1000.0f, 1.0f / 3.0f, 1.0f, 1.0f / 65536.0f}) {
        sprites.push_back({centre, centre + 7.0f, half, rhw, 0xFF80FF01u});
        sprites.push_back({centre + 0.5f, centre, half, rhw, 0x7FFFFFFFu});
      }
    }
  }
  EXPECT_EQ(ExpectSameAsReference(sprites, GlowTexture(), random, GetParam()), static_cast<int>(sprites.size()));
}

TEST_P(SpriteRows, EdgesOfTheTargetAndOfTheGuardBand) {
  std::mt19937 random(13);
  const std::vector<Sprite> inside = {
      {0.0f, 0.0f, 10.0f, 0.001f, 0xFFFFFFFFu},       // clipped by the target's top-left corner
      {160.0f, 120.0f, 10.0f, 0.001f, 0xFF102030u},   // and its bottom-right
      {-250.0f, 60.0f, 5.0f, 0.001f, 0xFF102030u},    // wholly off the target, inside the band
      {-2000.0f, 60.0f, 50.0f, 0.001f, 0xFF102030u},  // and beyond it: nothing to clip, nothing drawn
      {80.0f, 1000.0f, 500.0f, 0.001f, 0xFF102030u},
      {80.0f, 60.0f - 10.9f, 10.0f, 0.001f, 0xFFFFFFFFu},  // a pixel's margin above the target
      {80.0f, 60.0f, 5.0f, 2.0f, 0xFFFFFFFFu},              // w = 0.5, close to the eye
      {80.0f, 60.0f, 300.0f, 0.001f, 0x40FFFFFFu},    // larger than the target
      {80.3f, 60.7f, 0.004f, 0.001f, 0xFFFFFFFFu},    // two snapping steps wide
  };
  EXPECT_EQ(ExpectSameAsReference(inside, GlowTexture(), random, GetParam()), static_cast<int>(inside.size()));

  // Beyond the band, or behind the eye, the rasteriser clips; a quad without
  // area, or mirrored both ways (still clockwise), stays with it too.
  const std::vector<Sprite> clipped = {
      {-150.0f, 60.0f, 200.0f, 0.001f, 0xFFFFFFFFu},  // from beyond the band onto the target
      {80.0f, 60.0f, 500.0f, 0.001f, 0xFFFFFFFFu},
      {80.0f, 60.0f, 5.0f, -0.001f, 0xFFFFFFFFu},
      {80.0f, 60.0f, -5.0f, 0.001f, 0xFFFFFFFFu},
      {80.0f, 60.0f, 0.0f, 0.001f, 0xFFFFFFFFu},
      {80.3f, 60.7f, 0.001f, 0.001f, 0xFFFFFFFFu},  // both rows snap to one
  };
  EXPECT_EQ(ExpectSameAsReference(clipped, GlowTexture(), random, GetParam()), 0);
}

TEST(SpriteFill, DeclinesQuadsThatAreNotSprites) {
  const PixelSurface glow = GlowTexture();
  IndexedTexture indexed;
  ASSERT_TRUE(IndexTexture(glow, indexed));
  const auto sprite = Corners({50.0f, 50.0f, 10.0f, 0.001f, 0xFFFFFFFFu});
  struct Change {
    const char* what;
    void (*apply)(std::array<ScreenVertex, 4>&);
  };
  const Change changes[] = {
      {"one rhw differs", [](std::array<ScreenVertex, 4>& c) { c[3].rhw *= 2.0f; }},
      {"one colour differs", [](std::array<ScreenVertex, 4>& c) { c[1].diffuse = 0xFF000000u; }},
      {"texture coordinates turned", [](std::array<ScreenVertex, 4>& c) { std::swap(c[0].u, c[1].u); }},
      {"a corner off the rectangle", [](std::array<ScreenVertex, 4>& c) { c[3].x += 1.0f; }},
      {"not a number", [](std::array<ScreenVertex, 4>& c) { c[2].y = std::nanf(""); }},
  };
  for (const Change& change : changes) {
    auto corners = sprite;
    change.apply(corners);
    PixelSurface target(100, 100);
    EXPECT_FALSE(FillSpriteAlone(target, corners.data(), indexed, AdditiveState(glow))) << change.what;
    EXPECT_EQ(target.pixels, std::vector<std::uint32_t>(100 * 100, 0u)) << change.what;
  }
}

TEST(SpriteFill, StatesOtherThanTheAdditivePresetWithPointSamplingAreDeclined) {
  const PixelSurface glow = GlowTexture();
  struct Case {
    const char* what;
    void (*apply)(RasterState&);
  };
  const Case cases[] = {
      {"no texture", [](RasterState& s) { s.texture = nullptr; }},
      {"no blending", [](RasterState& s) { s.blend.alphaBlend = false; }},
      {"alpha blending", [](RasterState& s) { s.blend.destinationBlend = d3d::kBlendInvSrcAlpha; }},
      {"bilinear magnification", [](RasterState& s) { s.magFilter = kLinear; }},
      {"bilinear minification", [](RasterState& s) { s.minFilter = kLinear; }},
      {"texture alpha alone", [](RasterState& s) { s.blend.alphaOp = d3d::kOpSelectArg1; }},
      {"texture alpha squared", [](RasterState& s) { s.blend.alphaArg2 = d3d::kArgTexture; }},
  };
  RasterState supported = AdditiveState(glow);
  supported.magFilter = kPoint;
  EXPECT_TRUE(SpriteStateSupported(supported));
  RasterState swapped = supported;  // the same product
  std::swap(swapped.blend.alphaArg1, swapped.blend.alphaArg2);
  EXPECT_TRUE(SpriteStateSupported(swapped));
  for (const Case& c : cases) {
    RasterState state = supported;
    c.apply(state);
    EXPECT_FALSE(SpriteStateSupported(state)) << c.what;
  }
}

TEST(SpriteFill, SaturatedSumLimitsEachChannelAndClearsTheTopByte) {
  struct Case {
    std::uint32_t destination, added, expected;
  };
  for (const Case& c : {Case{0x00102030u, 0x00010203u, 0x00112233u}, Case{0x00FF8040u, 0x00020202u, 0x00FF8242u},
                        Case{0x00C8C864u, 0x00643296u, 0x00FFFAFAu}, Case{0xFF000000u, 0x7F000001u, 0x00000001u},
                        Case{0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu}, Case{0x00807F01u, 0x00808180u, 0x00FFFF81u},
                        Case{0x007F7F7Fu, 0x00000101u, 0x007F8080u}}) {
    EXPECT_EQ(SaturatedSum(c.destination, c.added), c.expected) << std::hex << c.destination << " + " << c.added;
  }
}

// A sprite's rows are added a vector of pixels at a time and the plain sum
// (or masked lanes) for the rest: every pixel must be the plain sum,
// whatever the sprite's width.
TEST_P(SpriteRows, RowsAddThePlainSaturatedSumAtEveryWidth) {
  std::mt19937 random(5);
  std::uniform_int_distribution<std::uint32_t> colour(0, 0xFFFFFF);
  // Texels that change along x alone, so that a pixel's addition follows
  // from its column: 64 colours, the most the sixteen-lane rows take.
  PixelSurface texture(64, 64);
  std::vector<std::uint32_t> columnColours(64);
  for (std::uint32_t& c : columnColours) c = colour(random);
  for (std::int32_t y = 0; y < 64; ++y) std::copy(columnColours.begin(), columnColours.end(), texture.Row(y));
  IndexedTexture indexed;
  ASSERT_TRUE(IndexTexture(texture, indexed));
  const RasterState state = AdditiveState(texture);
  ASSERT_TRUE(FitsSixteenLaneSprites(indexed)) << indexed.colours << " colours";
  for (std::int32_t width = 1; width <= 40; ++width) {
    const auto left = 3.0f, right = 3.0f + static_cast<float>(width), top = 2.0f, bottom = 5.0f;
    const ScreenVertex corners[4] = {{left, top, 1.0f, 1.0f, 0xC0FFE0A0u, 0, 0.0f, 0.0f},
                                     {right, top, 1.0f, 1.0f, 0xC0FFE0A0u, 0, 1.0f, 0.0f},
                                     {left, bottom, 1.0f, 1.0f, 0xC0FFE0A0u, 0, 0.0f, 1.0f},
                                     {right, bottom, 1.0f, 1.0f, 0xC0FFE0A0u, 0, 1.0f, 1.0f}};
    SpriteSetup sprite;
    ASSERT_TRUE(SetUpSprite(48, 8, corners, indexed, state, sprite)) << width;
    ASSERT_EQ(sprite.covered.right - sprite.covered.left, width);
    std::array<std::uint32_t, 256> added;
    SpriteAdditions(sprite, added.data());
    std::vector<std::int32_t> columns(static_cast<std::size_t>(width));
    SpriteColumns(sprite, columns.data());
    PixelSurface target = NoisyTarget(48, 8, random);
    PixelSurface expected = target;
    for (std::int32_t y = sprite.covered.top; y < sprite.covered.bottom; ++y) {
      for (std::int32_t x = sprite.covered.left; x < sprite.covered.right; ++x) {
        const auto column = static_cast<std::size_t>(columns[static_cast<std::size_t>(x - sprite.covered.left)]);
        expected.Row(y)[x] = SaturatedSum(target.Row(y)[x], added[indexed.indices[column]]);
      }
    }
    FillSprite(target, sprite, added.data(), columns.data(), 0, 7, GetParam());
    EXPECT_EQ(target.pixels, expected.pixels) << width << " pixels wide";
  }
}

INSTANTIATE_TEST_SUITE_P(Each, SpriteRows, testing::Values(FillWidth::Narrow, FillWidth::Widest),
                         [](const testing::TestParamInfo<FillWidth>& build) {
                           return build.param == FillWidth::Narrow ? "FourLanes" : "SixteenLanes";
                         });

TEST(SpriteFill, TexturesOfMoreThan256ColoursCannotBeIndexed) {
  PixelSurface texture(32, 32);
  // The multiplier is odd, so the low 24 bits differ for all 1024 values of i, even where the
  // product carries into the top byte.
  for (std::size_t i = 0; i < texture.pixels.size(); ++i) texture.pixels[i] = static_cast<std::uint32_t>(i * 0x010101u);
  IndexedTexture indexed;
  EXPECT_FALSE(IndexTexture(texture, indexed));
  texture.pixels[300] = texture.pixels[0] | 0xFF000000u;  // alpha is not read: still 1024 colours
  EXPECT_FALSE(IndexTexture(texture, indexed));
  // Exactly 256 colours, each used four times: the largest count that must be accepted. The same
  // IndexedTexture is reused after two refusals, so nothing from those may remain in its count.
  for (std::size_t i = 0; i < texture.pixels.size(); ++i) texture.pixels[i] = 0xAB000000u | static_cast<std::uint32_t>(i % 256);
  EXPECT_TRUE(IndexTexture(texture, indexed));
  EXPECT_EQ(indexed.colours, 256);
}

}  // namespace
