/*
 * Checks how live sparks become one indexed draw. BatchSparks filters the pool by slot state and
 * depth, projects what is left and appends one quad each; DrawSparks sends such a batch inside its
 * own scene with its blend state. The mirror sign multiplies the height, and exactly −1 also
 * selects the reflected colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "fakes/fake_graphics_device.h"
#include "render/spark_pass.h"
#include "unit/render/pass_fixture.h"

namespace {

// Lift 1 makes the slot count as live. x and y stay zero, so the spark projects to the middle of
// the screen, and the default depth of 5000 passes the near limit.
Spark LiveSpark(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t brightness, float z = 5000.0f) {
  Spark spark{};
  spark.lift = 1;
  spark.r = r;
  spark.g = g;
  spark.b = b;
  spark.z = z;
  spark.brightness = brightness;
  return spark;
}

std::unique_ptr<SparkPool> EmptyPool() {
  auto pool = std::make_unique<SparkPool>();
  FreeAllSparks(*pool);
  return pool;
}

TEST(SparkColour, BrightnessIsAlphaHalvedWhenReflected) {
  struct Case {
    std::int32_t brightness;
    std::uint32_t normal;
    std::uint32_t reflected;
  };
  // The alpha is halved first and limited to 255 afterwards: 300 reflected gives 150 (0x96), not
  // 127. Halving is whole-number, so 255 gives 127 and 1 gives 0.
  const Case cases[] = {{200, 0xC8FF8000u, 0x64FF8000u},
                        {255, 0xFFFF8000u, 0x7FFF8000u},
                        {1, 0x01FF8000u, 0x00FF8000u},
                        {300, 0xFFFF8000u, 0x96FF8000u}};
  for (const Case& c : cases) {
    const Spark spark = LiveSpark(255, 128, 0, c.brightness);
    EXPECT_EQ(SparkColour(spark, false), c.normal) << c.brightness;
    EXPECT_EQ(SparkColour(spark, true), c.reflected) << c.brightness;
  }
}

TEST(SparkPass, SkipsFreeSlotsAndSparksNearerThan1000KeepingTheBatchDense) {
  auto pool = EmptyPool();
  // Slots 10 and 13 survive. 11 is one float step too near, 12 has no ordered depth, and 14 is
  // bright and far enough but free.
  pool->slots[10] = LiveSpark(255, 0, 0, 100, 1000.0f);
  pool->slots[11] = LiveSpark(0, 255, 0, 100, std::nextafter(1000.0f, 0.0f));
  pool->slots[12] = LiveSpark(0, 0, 255, 100, std::numeric_limits<float>::quiet_NaN());
  pool->slots[13] = LiveSpark(1, 2, 3, 1, 4000.0f);
  pool->slots[14] = LiveSpark(1, 2, 3, 100, 4000.0f);
  pool->slots[14].lift = -1;
  auto batch = std::make_unique<SparkBatch>();
  BatchSparks(*batch, *pool, DepthIsZView(), {800, 600}, -1.0f);
  ASSERT_EQ(batch->vertexCount, 8u);
  EXPECT_EQ(batch->indexCount, 12u);
  EXPECT_EQ(batch->vertices[0].diffuse, 0x32FF0000u);
  // Brightness 1 reflected has alpha 0 and is still drawn.
  EXPECT_EQ(batch->vertices[4].diffuse, 0x00010203u);
  // The second quad starts at vertex 4, directly after the first: skipped slots leave no gap.
  EXPECT_EQ(batch->indices[6], 4u);
  // Half-size 512 × height / w around the centre of the screen.
  EXPECT_FLOAT_EQ(batch->vertices[0].x, 400.0f - 512.0f * 600.0f / 1000.0f);
  EXPECT_FLOAT_EQ(batch->vertices[3].y, 300.0f + 512.0f * 600.0f / 1000.0f);
  EXPECT_FLOAT_EQ(batch->vertices[4].rhw, 1.0f / 4000.0f);
}

TEST(SparkPass, MirrorSignMultipliesTheHeight) {
  auto pool = EmptyPool();
  pool->slots[0] = LiveSpark(9, 9, 9, 50, 2000.0f);
  pool->slots[0].y = 1000.0f;
  auto batch = std::make_unique<SparkBatch>();
  const float centres[] = {300.0f + 150.0f, 300.0f - 150.0f, 300.0f + 300.0f};
  const float signs[] = {1.0f, -1.0f, 2.0f};
  for (int i = 0; i < 3; ++i) {
    // Height 1000 at depth 2000 is 0.5 × 300 = 150 pixels from the centre; a sign of 2 doubles it.
    // The batch is reused, and four vertices each time show that BatchSparks empties it first.
    BatchSparks(*batch, *pool, DepthIsZView(), {800, 600}, signs[i]);
    ASSERT_EQ(batch->vertexCount, 4u);
    EXPECT_FLOAT_EQ((batch->vertices[0].y + batch->vertices[2].y) / 2.0f, centres[i]);
    // Only exactly −1 halves the alpha.
    EXPECT_EQ(batch->vertices[0].diffuse >> 24, signs[i] == -1.0f ? 25u : 50u);
  }
}

TEST(SparkPass, DrawsOneIndexedListInItsOwnScene) {
  auto pool = EmptyPool();
  // A full pool of 4096 goes out in one call: 4 × 4096 = 16384 vertices and 6 × 4096 = 24576
  // indices.
  for (int i = 0; i < kSparkSlots; ++i) pool->slots[static_cast<std::size_t>(i)] = LiveSpark(1, 1, 1, 10);
  auto batch = std::make_unique<SparkBatch>();
  FakeGraphicsDevice device;
  DrawSparks(device, *batch, *pool, DepthIsZView(), Identity(), {800, 600}, 1.0f);
  const std::vector<std::string> expected = {"BeginScene",
                                             "SetRenderState 27 1",
                                             "SetRenderState 19 5",
                                             "SetRenderState 20 2",
                                             "SetTextureStageState 0 4 4",
                                             "SetTextureStageState 0 5 2",
                                             "SetTextureStageState 0 6 0",
                                             "SetTexture 0 Glow",
                                             "DrawIndexedPrimitive 4 452 16384 24576 0",
                                             "EndScene"};
  EXPECT_EQ(device.calls, expected);
  EXPECT_EQ(device.draws.at(0).indices.back(), 16383u);
}

TEST(SparkPass, WithNoLiveSparkStillBeginsAndEndsItsScene) {
  auto pool = EmptyPool();
  auto batch = std::make_unique<SparkBatch>();
  FakeGraphicsDevice device;
  DrawSparks(device, *batch, *pool, DepthIsZView(), Identity(), {800, 600}, -1.0f);
  EXPECT_EQ(device.calls.front(), "BeginScene");
  EXPECT_EQ(device.calls.back(), "EndScene");
  // An empty pool still issues the draw, with zero counts.
  EXPECT_EQ(device.CallsStartingWith("DrawIndexedPrimitive"),
            (std::vector<std::string>{"DrawIndexedPrimitive 4 452 0 0 0"}));
}

}  // namespace
