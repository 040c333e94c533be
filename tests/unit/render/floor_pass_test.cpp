/*
 * Checks how the floor is lit and drawn and how the runners' glows follow it, using a fake device
 * that records calls and vertices. The light tests fill grid lines through FillFloorLine, pick a
 * tile's four corners out of two neighbouring lines, and compare the packed colours with worked
 * numbers or with a plain reference sum. The pass tests call DrawFloorAndGlows and read the draws
 * back in order, where the glows are the last draw even when they are empty. Lights and projected
 * corners are compared exactly, so a change in the order or the rounding of the sums shows up as a
 * failure.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <random>
#include <utility>

#include "fakes/fake_graphics_device.h"
#include "render/floor_pass.h"
#include "sim/orbit_camera.h"
#include "unit/render/pass_fixture.h"

namespace {

// A slot whose state is 0 still counts as live, so the slots are freed explicitly before a test
// fills the ones it wants. The pool is owned by the caller.
std::unique_ptr<RunnerPool> EmptyRunners() {
  auto pool = std::make_unique<RunnerPool>();
  FreeAllRunners(*pool);
  return pool;
}

// State 1 makes the slot live. The height of 1000 matters to the glow's place on the screen but
// not to the floor light, whose vertical part comes from the style.
Runner LiveRunner(float x, float z, float r, float g, float b) {
  Runner runner{};
  runner.state = 1;
  runner.x = x;
  runner.y = 1000.0f;
  runner.z = z;
  runner.r = r;
  runner.g = g;
  runner.b = b;
  runner.brightness = 255;
  return runner;
}

// Drops the top byte, the alpha, which is 127 in floor corners and is checked apart from the
// colour.
std::uint32_t Rgb(std::uint32_t diffuse) { return diffuse & 0xFFFFFFu; }

// w = 1 everywhere; with a screen 0 wide and 2 tall, screen x is world x and screen y is world z + 1.
Matrix4 FlatView() {
  // Only three elements are set; the rest must start at zero. With row 1 left at zero a point's
  // height has no effect on where it lands.
  Matrix4 m;
  m.m[0][0] = 1.0f;
  m.m[2][1] = 1.0f;
  m.m[3][3] = 1.0f;
  return m;
}
constexpr ScreenSize kFlatScreen{0, 2};

// A tile's near coordinate from its far one, rounded as the tile loop has it.
float Less(float value, float size) { return static_cast<float>(static_cast<double>(value) - size); }

// Lights one line of grid points at a fixed x. The flat view and screen feed the projected half of
// each point, while the callers here read only its light.
std::unique_ptr<FloorLine> LitLine(const FloorStyle& style, const RunnerPool& runners, float x) {
  auto line = std::make_unique<FloorLine>();
  FillFloorLine(*line, style, runners, FlatView(), kFlatScreen, x);
  return line;
}

// The light the lines at x = a − T and a give the corners of the tile (a, b),
// in their order: (a − T, b − T), (a, b − T), (a − T, b), (a, b).
std::array<std::uint32_t, 4> TileLight(const FloorStyle& style, const FloorLine& low, const FloorLine& high, float b) {
  // Point 0 of a line lies one tile before firstValue, hence the + 1. In style 0, b = 6000 gives
  // 44000 / 4000 + 1 = 12, so the far corners are point 12 and the near ones point 11, at z =
  // 2000. b must be a tile's far coordinate, not less than firstValue.
  const auto j = static_cast<std::size_t>((b - style.firstValue) / style.tileSize) + 1;
  // Guards the index for a b past the last tile. ADD_FAILURE does not stop the test, so zeros are
  // returned and the caller goes on.
  if (j >= FloorLinePoints(style)) {
    ADD_FAILURE() << "no tile at b = " << b;
    return {};
  }
  // low must be the line at a − T and high the one at a; swapping them mirrors the tile along x.
  return {low[j - 1].light, high[j - 1].light, low[j].light, high[j].light};
}

// Lights two whole lines for one tile, which is fine for single checks; the loops over many tiles
// keep the lines and use the other overload.
std::array<std::uint32_t, 4> TileLight(const FloorStyle& style, const RunnerPool& runners, float a, float b) {
  return TileLight(style, *LitLine(style, runners, Less(a, style.tileSize)), *LitLine(style, runners, a), b);
}

// Ambient 0.5 gives 127.5 and ambient 0.1 gives 25.5, both cut down to 0x7F and 0x19. The second
// tile takes its far corners from the last point of its lines, so the end of the grid is read as
// well.
TEST(FloorLight, AmbientOnlyWithNoLiveRunner) {
  auto runners = EmptyRunners();
  for (std::uint32_t diffuse : TileLight(kFloorStyles[0], *runners, 2000.0f, 6000.0f)) {
    EXPECT_EQ(diffuse, 0x7F7F7F7Fu);
  }
  for (std::uint32_t diffuse : TileLight(kFloorStyles[1], *runners, -39000.0f, 39000.0f)) {
    EXPECT_EQ(diffuse, 0x7F191919u);
  }
}

// With the runner straight over the corner, style 0 has distance 4: red is 0.5 + 1 / 4 = 0.75, or
// 191, and green 0.5 + 0.5 / 4 = 0.625, or 159. Style 1 has distance 0.1 there, so red gains 10
// and is clamped. The far cases differ from the ambient by a step or two in each channel.
TEST(FloorLight, ARunnerAboveACornerAndOneFarAway) {
  struct Case {
    int style;
    float a, b;  // the tile; its corner 0 lies at (a − T, b − T)
    float runnerX, runnerZ;
    std::uint32_t corner0;
  };
  const Case cases[] = {
      {0, -38000.0f, -38000.0f, -42000.0f, -42000.0f, 0xBF9F9F},  // 191, 159, 159
      {1, -39000.0f, -39000.0f, -41000.0f, -41000.0f, 0xFFFFFF},  // 10 added to red: clamped white
      {0, -38000.0f, -38000.0f, -2000.0f, -42000.0f, 0x828181},   // 40000 away: 0.5 + 0.0125 × colour
      {1, -39000.0f, -39000.0f, -1000.0f, -41000.0f, 0x1B1A1A},   // 0.1 + 0.00625 × colour
  };
  for (const Case& c : cases) {
    auto runners = EmptyRunners();
    // Slot 5 rather than slot 0, with free slots on both sides of it, so the light must come from
    // a walk that skips free slots instead of stopping at the first one.
    runners->slots[5] = LiveRunner(c.runnerX, c.runnerZ, 1.0f, 0.5f, 0.5f);
    const auto corners = TileLight(kFloorStyles[c.style], *runners, c.a, c.b);
    EXPECT_EQ(Rgb(corners[0]), c.corner0) << std::hex << corners[0];
    EXPECT_EQ(corners[0] >> 24, 127u);
  }
}

// State 0 has to light the floor just as state 1 does; a test for state > 0 in the lighting would
// fail here.
TEST(FloorLight, OnlyTheStateMinusOneMarksAFreeSlot) {
  auto runners = EmptyRunners();
  runners->slots[0] = LiveRunner(-42000.0f, -42000.0f, 1.0f, 1.0f, 1.0f);
  runners->slots[0].state = 0;
  EXPECT_NE(TileLight(kFloorStyles[0], *runners, -38000.0f, -38000.0f)[0], 0x7F7F7F7Fu);
  runners->slots[0].state = -1;
  EXPECT_EQ(TileLight(kFloorStyles[0], *runners, -38000.0f, -38000.0f)[0], 0x7F7F7F7Fu);
}

// Each corner's light is the ambient plus, runner by runner in slot order,
// colour / distance, every sum rounded to float: the Direct3D build's vertices
// are made by the same sums, so the packed colours must be these exactly.
std::array<std::uint32_t, 4> PlainTileLight(const FloorStyle& style, const RunnerPool& runners, float a, float b) {
  // Distances are taken from the tile's centre and then moved by half a tile, so that they round
  // as the reference sums do. For a = −38000 and T = 4000 the centre is −40000; a runner at −42000
  // gives −42000 + 40000 + 2000 = 0 at corner 0.
  const double half = style.tileSize / 2.0;
  const auto centreX = static_cast<float>(a - half);
  const auto centreZ = static_cast<float>(b - half);
  // In the corner order of TileLight. A positive offset belongs to the nearer coordinate, because
  // it is added to runner minus centre.
  const double offsets[4][2] = {{half, half}, {-half, half}, {half, -half}, {-half, -half}};
  std::array<std::uint32_t, 4> packed{};
  for (int corner = 0; corner < 4; ++corner) {
    float light[3] = {style.ambient, style.ambient, style.ambient};
    for (const Runner& runner : runners.slots) {
      if (runner.state == -1) continue;
      const auto dx = static_cast<float>(static_cast<double>(runner.x) - centreX + offsets[corner][0]);
      const auto dz = static_cast<float>(static_cast<double>(runner.z) - centreZ + offsets[corner][1]);
      const double h = style.verticalTerm;
      // The vertical term is part of the sum even when dx and dz are zero, which keeps the
      // division below from dividing by zero for a runner straight over a corner.
      const double sum = static_cast<double>(dx) * dx + h * h + static_cast<double>(dz) * dz;
      // One style falls off with the distance, the other with its square. The result is rounded to
      // float before the colour is divided by it, and that rounding can decide the last bit.
      const auto d = static_cast<float>(style.squareRootFalloff ? std::sqrt(sum) / 500.0 : sum / 10000000.0);
      const float colour[3] = {runner.r, runner.g, runner.b};
      // The sum is made in double but stored back as float after each runner. Float sums depend on
      // their order, so the slots must be walked from first to last.
      for (int c = 0; c < 3; ++c) light[c] = static_cast<float>(static_cast<double>(light[c]) + colour[c] / static_cast<double>(d));
    }
    // Clamps first, then cuts off the fraction: 0.5 becomes 127.5 and then 127, not 128.
    auto byte = [](float channel) {
      return static_cast<std::uint32_t>(255.0 * (channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel)));
    };
    packed[static_cast<std::size_t>(corner)] = 0x7F000000u | byte(light[0]) << 16 | byte(light[1]) << 8 | byte(light[2]);
  }
  return packed;
}

// Compares the lines' light with PlainTileLight for random pools. Each trial checks one z column
// against the whole range of x, and the column moves on with the trial number, so 400 trials go
// through the columns of both styles several times.
TEST(FloorLight, EveryCornerIsThePlainSumInSlotOrder) {
  std::mt19937 random(23);
  std::uniform_real_distribution<float> place(-45000.0f, 45000.0f);
  std::uniform_real_distribution<float> near(-3.0f, 3.0f);
  std::uniform_real_distribution<float> channel(0.0f, 1.0f);
  std::uniform_int_distribution<int> state(-1, 1);
  for (int trial = 0; trial < 400; ++trial) {
    auto runners = EmptyRunners();
    for (Runner& runner : runners->slots) {
      // Some runners right on a tile corner or close to the origin, where rounding is finest.
      const bool close = trial % 4 == 0;
      runner = LiveRunner(close ? near(random) * 1e-3f : place(random), close ? near(random) : place(random),
                          channel(random), channel(random), channel(random));
      // Draws −1, 0 or 1, so about a third of the slots are free and the live ones carry both live
      // states.
      runner.state = state(random);
    }
    for (int style = 0; style < 2; ++style) {
      const FloorStyle& floor = kFloorStyles[style];
      const auto tilesPerLine = static_cast<int>(FloorLinePoints(floor)) - 1;
      const float b = floor.firstValue + floor.tileSize * static_cast<float>(trial % tilesPerLine);
      auto low = LitLine(floor, *runners, Less(floor.firstValue, floor.tileSize));
      for (float a = floor.firstValue; a < floor.loopEnd; a += floor.tileSize) {
        auto high = LitLine(floor, *runners, a);
        EXPECT_EQ(TileLight(floor, *low, *high, b), PlainTileLight(floor, *runners, a, b))
            << "trial " << trial << ", style " << style << ", tile " << a << "," << b;
        // The far line of this tile is the near line of the next one, so each step lights just one
        // new line.
        low = std::move(high);
      }
    }
  }
}

// The lanes light two points at a time, the plain loop the odd one: every
// point must have the plain loop's light, pairs and tail alike.
TEST(FloorLight, TheLanesGiveEveryPointThePlainLoopsLight) {
  std::mt19937 random(41);
  std::uniform_real_distribution<float> place(-45000.0f, 45000.0f);
  std::uniform_real_distribution<float> near(-3.0f, 3.0f);
  std::uniform_real_distribution<float> channel(0.0f, 1.0f);
  std::uniform_int_distribution<int> state(-1, 1);
  for (int trial = 0; trial < 200; ++trial) {
    auto runners = EmptyRunners();
    for (Runner& runner : runners->slots) {
      // Some runners close to a grid point, where the roundings decide most.
      const bool close = trial % 2 == 0;
      runner = LiveRunner(close ? near(random) * 1e-3f : place(random), close ? near(random) : place(random),
                          channel(random), channel(random), channel(random));
      runner.state = state(random);
    }
    for (int style = 0; style < 2; ++style) {
      const FloorStyle& floor = kFloorStyles[style];
      // Every line of the grid, as the pass lights them.
      for (float x = Less(floor.firstValue, floor.tileSize); x < floor.loopEnd;
           x = x < floor.firstValue ? floor.firstValue : x + floor.tileSize) {
        auto lit = LitLine(floor, *runners, x);
        // Starts one tile before firstValue, as x does above. The step after it goes to firstValue
        // itself rather than adding a tile, so the coordinates are the same floats that the grid
        // uses.
        float z = Less(floor.firstValue, floor.tileSize);
        for (std::size_t point = 0; point < FloorLinePoints(floor); ++point) {
          // Stops at the first difference, since one wrong rounding would repeat over many points
          // and trials.
          ASSERT_EQ((*lit)[point].light, PointLight(floor, *runners, x, z))
              << "trial " << trial << ", style " << style << ", line " << x << ", point " << point << " of "
              << FloorLinePoints(floor);
          z = point == 0 ? floor.firstValue : z + floor.tileSize;
        }
      }
    }
  }
}

// The tile number runs along z fastest: in style 0, tile 1 is a = −38000, b = −34000, and tile 399
// has 399 / 20 = 19 and 399 % 20 = 19, so a = b = 38000. The first two tiles and the last are
// enough to fix the order and both ends of the grid.
TEST(FloorPass, DrawsTheTilesInOrderAlongXThenZ) {
  auto runners = EmptyRunners();
  auto buffers = std::make_unique<FloorPassBuffers>();
  const struct {
    int style;
    std::size_t tiles;
    float first, size;
  } styles[] = {{0, 400, -38000.0f, 4000.0f}, {1, 1600, -39000.0f, 2000.0f}};
  for (const auto& style : styles) {
    FakeGraphicsDevice device;
    DrawFloorAndGlows(device, *buffers, *runners, FlatView(), Identity(), kFlatScreen, style.style, 1.0f);
    ASSERT_EQ(device.draws.size(), style.tiles + 1);  // and the empty glow draw
    for (std::size_t tile : {std::size_t{0}, std::size_t{1}, style.tiles - 1}) {
      const auto& draw = device.draws[tile];
      ASSERT_EQ(draw.type, PrimitiveType::TriangleStrip);
      const float a = style.first + style.size * static_cast<float>(tile / (style.tiles == 400 ? 20 : 40));
      const float b = style.first + style.size * static_cast<float>(tile % (style.tiles == 400 ? 20 : 40));
      const float corners[4][2] = {{a - style.size, b - style.size}, {a, b - style.size}, {a - style.size, b}, {a, b}};
      const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
      for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(draw.vertices[c].x, corners[c][0]);
        EXPECT_FLOAT_EQ(draw.vertices[c].y, corners[c][1] + 1.0f);
        EXPECT_EQ(draw.vertices[c].u, uv[c][0]);
        EXPECT_EQ(draw.vertices[c].v, uv[c][1]);
        EXPECT_EQ(draw.vertices[c].z, 1.0f);
        EXPECT_EQ(draw.vertices[c].specular, 0u);
      }
    }
  }
}

// Compares the whole call list, so an added, dropped or moved call fails. The six blend calls are
// repeated before each tile, the floor and the glows have a scene each, and stage states 16 and 17
// go to 2 for the floor and back to 1 before the glows. The glow draw is issued with no vertices
// or indices when no runner is live.
TEST(FloorPass, NormalPassCallsForCall) {
  auto runners = EmptyRunners();
  auto buffers = std::make_unique<FloorPassBuffers>();
  FakeGraphicsDevice device;
  DrawFloorAndGlows(device, *buffers, *runners, FlatView(), Identity(), kFlatScreen, 0, 1.0f);
  const std::vector<std::string> alphaBlend = {"SetRenderState 27 1",        "SetRenderState 19 5",
                                               "SetRenderState 20 6",        "SetTextureStageState 0 4 4",
                                               "SetTextureStageState 0 5 2", "SetTextureStageState 0 6 0"};
  std::vector<std::string> expected = {"BeginScene", "SetTexture 0 Noise", "SetTextureStageState 0 16 2",
                                       "SetTextureStageState 0 17 2"};
  for (int tile = 0; tile < 400; ++tile) {
    expected.insert(expected.end(), alphaBlend.begin(), alphaBlend.end());
    expected.push_back("DrawPrimitive 5 452 4 0");
  }
  for (const char* call : {"EndScene", "SetTextureStageState 0 16 1", "SetTextureStageState 0 17 1", "BeginScene",
                           "SetTexture 0 Glow", "SetRenderState 27 1", "SetRenderState 19 5", "SetRenderState 20 2",
                           "SetTextureStageState 0 4 4", "SetTextureStageState 0 5 2", "SetTextureStageState 0 6 0",
                           "DrawIndexedPrimitive 4 452 0 0 0", "EndScene"}) {
    expected.emplace_back(call);
  }
  EXPECT_EQ(device.calls, expected);
  for (std::size_t tile = 0; tile < 400; ++tile) {
    for (const ScreenVertex& corner : device.draws[tile].vertices) ASSERT_EQ(corner.diffuse, 0x7F7F7F7Fu);
  }
}

// The floor is drawn for a sign of 1. For the other signs tried here the pass goes straight to the
// glows, with no floor scene, and one visible runner makes 4 vertices and 6 indices.
TEST(FloorPass, AnyOtherSignDrawsOnlyTheGlowsInOneScene) {
  for (float sign : {-1.0f, 0.5f}) {
    auto runners = EmptyRunners();
    runners->slots[2] = LiveRunner(0.0f, 4000.0f, 1.0f, 1.0f, 1.0f);
    auto buffers = std::make_unique<FloorPassBuffers>();
    FakeGraphicsDevice device;
    DrawFloorAndGlows(device, *buffers, *runners, DepthIsZView(), Identity(), {800, 600}, 0, sign);
    EXPECT_TRUE(device.CallsStartingWith("DrawPrimitive").empty());
    EXPECT_EQ(device.CallsStartingWith("BeginScene").size(), 1u);
    EXPECT_EQ(device.CallsStartingWith("DrawIndexedPrimitive"),
              (std::vector<std::string>{"DrawIndexedPrimitive 4 452 4 6 0"}));
    // y = 1000 × sign at depth 4000: the reflection lies below the floor point (greater screen y).
    const auto& glow = device.draws.back().vertices;
    EXPECT_FLOAT_EQ((glow[0].y + glow[2].y) / 2.0f, 300.0f + 300.0f * 1000.0f * sign / 4000.0f);
    // The width depends on the depth and not on the sign: 2 × 1024 × 600 / 4000 = 307.2 pixels for
    // both.
    EXPECT_FLOAT_EQ(glow[1].x - glow[0].x, 2.0f * 1024.0f * 600.0f / 4000.0f);
  }
}

TEST(FloorPass, SkipsTilesWhollyBehindTheEye) {
  auto runners = EmptyRunners();
  auto buffers = std::make_unique<FloorPassBuffers>();
  // Moves w from the constant element to the world x, so each grid line has its own w and both
  // corners on a line share its sign.
  Matrix4 depthIsX = FlatView();
  depthIsX.m[3][3] = 0.0f;
  depthIsX.m[0][3] = 1.0f;  // w = world x: the half of the floor at negative x is behind the eye
  FakeGraphicsDevice device;
  DrawFloorAndGlows(device, *buffers, *runners, depthIsX, Identity(), kFlatScreen, 0, 1.0f);
  // Tiles whose far x is 2000 or more have two corners in front; the others none.
  EXPECT_EQ(device.CallsStartingWith("DrawPrimitive").size(), 200u);
  Matrix4 behind = FlatView();
  behind.m[3][3] = -1.0f;
  FakeGraphicsDevice none;
  DrawFloorAndGlows(none, *buffers, *runners, behind, Identity(), kFlatScreen, 0, 1.0f);
  EXPECT_TRUE(none.CallsStartingWith("DrawPrimitive").empty());
  // Both scenes are opened even when no tile is left to draw.
  EXPECT_EQ(none.CallsStartingWith("BeginScene").size(), 2u);
}

// Runners in every way a grid point's dx and dz could round differently from
// one tile to the next: anywhere, tiny (down to subnormal) beside the origin,
// a few ulps from a grid coordinate; a third of the slots free.
std::unique_ptr<RunnerPool> AwkwardRunners(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> place(-45000.0f, 45000.0f);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_int_distribution<int> exponent(-149, -5);
  std::uniform_int_distribution<int> grid(-42, 42);
  std::uniform_int_distribution<int> ulps(-3, 3);
  std::uniform_int_distribution<int> state(-1, 1);
  // Kind 0 is anywhere on the floor, kind 1 a tiny value whose smallest exponent reaches the
  // subnormal floats, and the rest a multiple of 1000 moved by up to three ulps. Multiples from
  // −42 to 42 cover the grid coordinates of both styles.
  auto coordinate = [&](int kind) {
    switch (kind) {
      case 0: return place(random);
      case 1: return std::ldexp(unit(random), exponent(random));
      default: {
        float value = 1000.0f * static_cast<float>(grid(random));
        const int steps = ulps(random);
        for (int step = 0; step < std::abs(steps); ++step) value = std::nextafter(value, steps < 0 ? -1e9f : 1e9f);
        return value;
      }
    }
  };
  auto runners = EmptyRunners();
  int slot = 0;
  for (Runner& runner : runners->slots) {
    // x takes its kind from slot % 3 and z from slot / 3 % 3, so nine slots in a row go through
    // the nine pairs of kinds. The order in which the arguments draw from the generator is left to
    // the compiler; the tests compare results from one pool, so they need no particular values.
    runner = LiveRunner(coordinate(slot % 3), coordinate(slot / 3 % 3), unit(random) + 1.0f, unit(random) + 1.0f,
                        unit(random) + 1.0f);
    runner.state = state(random);
    ++slot;
  }
  return runners;
}

// Comparing bits tells −0 from +0 and lets equal NaN patterns match, which comparing floats does
// not.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Each grid point is projected and lit once for all its tiles: every tile
// must still be what it was when it projected and lit its own corners.
TEST(FloorPass, EveryTileIsItsOwnCornersProjectedAndLit) {
  auto orbit = [](float angle, std::int32_t radius, std::int32_t height) {
    OrbitCamera camera;
    camera.angle = angle;
    camera.radius = radius;
    camera.height = height;
    Matrix4 view = Identity();
    BuildViewMatrix(view, CameraEye(camera), kCameraTarget);
    return view;
  };
  Matrix4 depthIsX = FlatView();
  depthIsX.m[3][3] = 0.0f;
  depthIsX.m[0][3] = 1.0f;
  Matrix4 projection;
  BuildProjectionMatrix(projection, kNearPlane, kFarPlane, kFieldOfView, 1.0f);
  const struct {
    const char* name;
    Matrix4 view, projection;
    ScreenSize screen;
  } cameras[] = {
      {"flat", FlatView(), Identity(), kFlatScreen},
      {"half behind", depthIsX, Identity(), kFlatScreen},
      {"opening", orbit(0.0f, 1000, 20000), projection, {1920, 1080}},
      {"low", orbit(0.3f, 20000, 2000), projection, {1920, 1080}},
      {"high and far", orbit(2.5f, 35000, 17000), projection, {640, 480}},
  };
  std::vector<std::unique_ptr<RunnerPool>> pools;
  pools.push_back(EmptyRunners());
  for (std::uint32_t seed : {5u, 6u, 7u}) pools.push_back(AwkwardRunners(seed));
  // One set of buffers serves all the runs, so values left over from an earlier camera, pool or
  // style would show as wrong tiles.
  auto buffers = std::make_unique<FloorPassBuffers>();
  for (const auto& camera : cameras) {
    const Matrix4 vp = ViewProjectionMatrix(camera.view, camera.projection);
    for (std::size_t pool = 0; pool < pools.size(); ++pool) {
      const RunnerPool& runners = *pools[pool];
      for (int style = 0; style < 2; ++style) {
        SCOPED_TRACE(testing::Message() << camera.name << ", pool " << pool << ", style " << style);
        const FloorStyle& floor = kFloorStyles[style];
        FakeGraphicsDevice device;
        DrawFloorAndGlows(device, *buffers, runners, camera.view, camera.projection, camera.screen, style, 1.0f);
        // Counts the tiles expected so far and is also the index of the next draw. It moves on
        // only for tiles that are drawn, so both loops must follow the pass's order, a outside and
        // b inside.
        std::size_t drawn = 0;
        for (float a = floor.firstValue; a < floor.loopEnd; a += floor.tileSize) {
          for (float b = floor.firstValue; b < floor.loopEnd; b += floor.tileSize) {
            const float corners[4][2] = {{Less(a, floor.tileSize), Less(b, floor.tileSize)},
                                         {a, Less(b, floor.tileSize)},
                                         {Less(a, floor.tileSize), b},
                                         {a, b}};
            ProjectedPoint points[4];
            bool anyInFront = false;
            for (int c = 0; c < 4; ++c) {
              // The floor lies at height 0. A tile is kept when any corner has rhw of zero or
              // more, so the test must project the four corners before it decides.
              points[c] = ProjectPoint(vp, camera.screen, corners[c][0], 0.0f, corners[c][1]);
              anyInFront = anyInFront || points[c].rhw >= 0.0f;
            }
            if (!anyInFront) continue;
            // Keeps the index off the last draw, which is the glows, and ends the test before
            // reading past the list.
            ASSERT_LT(drawn + 1, device.draws.size()) << "tile " << a << "," << b;
            const auto& vertices = device.draws[drawn++].vertices;
            ASSERT_EQ(vertices.size(), 4u);
            const auto light = PlainTileLight(floor, runners, a, b);
            for (std::size_t c = 0; c < 4; ++c) {
              EXPECT_EQ(Bits(vertices[c].x), Bits(points[c].x)) << "tile " << a << "," << b << " corner " << c;
              EXPECT_EQ(Bits(vertices[c].y), Bits(points[c].y)) << "tile " << a << "," << b << " corner " << c;
              EXPECT_EQ(Bits(vertices[c].rhw), Bits(points[c].rhw)) << "tile " << a << "," << b << " corner " << c;
              EXPECT_EQ(vertices[c].diffuse, light[c]) << "tile " << a << "," << b << " corner " << c;
            }
          }
        }
        EXPECT_EQ(device.CallsStartingWith("DrawPrimitive").size(), drawn);
        EXPECT_EQ(device.draws.size(), drawn + 1);  // and the glows
      }
    }
  }
}

// The depth check that drops a glow must not drop the runner's light as well: the corner under it
// has the same 0xBF9F9F as in the light test, while the glow draw is empty.
TEST(FloorPass, ARunnerTooNearForAGlowStillLightsTheFloor) {
  auto runners = EmptyRunners();
  runners->slots[0] = LiveRunner(-42000.0f, -42000.0f, 1.0f, 0.5f, 0.5f);  // depth 1 under the flat view
  auto buffers = std::make_unique<FloorPassBuffers>();
  FakeGraphicsDevice device;
  DrawFloorAndGlows(device, *buffers, *runners, FlatView(), Identity(), kFlatScreen, 0, 1.0f);
  EXPECT_EQ(Rgb(device.draws.front().vertices[0].diffuse), 0xBF9F9Fu);
  EXPECT_EQ(device.CallsStartingWith("DrawIndexedPrimitive"),
            (std::vector<std::string>{"DrawIndexedPrimitive 4 452 0 0 0"}));
}

// Brightness becomes the alpha, limited to 0 to 255, so 300 gives 0xFF and −4 gives 0. Channels
// are limited to 0 to 1 and then cut down: 0.5 gives 0x7F, 0.75 gives 191 or 0xBF, 1.5 gives 0xFF
// and −0.5 gives 0.
TEST(GlowColour, ClampsBrightnessAndChannels) {
  Runner runner = LiveRunner(0.0f, 0.0f, 1.0f, 0.5f, 0.75f);
  EXPECT_EQ(GlowColour(runner), 0xFFFF7FBFu);
  runner.brightness = 300;
  runner.r = 1.5f;
  runner.g = -0.5f;
  EXPECT_EQ(GlowColour(runner), 0xFFFF00BFu);
  runner.brightness = -4;
  EXPECT_EQ(GlowColour(runner) >> 24, 0u);
}

}  // namespace
