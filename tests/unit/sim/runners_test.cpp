/*
 * Checks the runners, moving points that shed sparks: their colours, their launch from random
 * draws, and their steps until they leave the area. LaunchRunner fills a free slot and uses a
 * fixed number of draws, which lets tests replay a copy of the generator beside it. StepRunners
 * moves the active runners and puts sparks into the second pool.
 */
#include <gtest/gtest.h>

#include <memory>

#include "sim/runners.h"
#include "sim/sparks.h"
#include "support/random_fixture.h"

namespace {

struct Pools {
  RunnerPool runners;
  SparkPool sparks;
  // Both pools are freed at the start so that a slot counts as used only when a test or the code
  // under test fills it.
  Pools() {
    FreeAllRunners(runners);
    FreeAllSparks(sparks);
  }
};

struct ColourCase {
  std::int32_t hue, saturation;
  float r, g, b;
};

// Saturation 0 gives white whatever the hue, as the rows for hue 0 and 200 show. Full saturation
// lowers a channel to 0.5 here, which keeps the colours pale.
TEST(RunnerChannel, HueAndSaturationGiveTheDesignedPastels) {
  const ColourCase cases[] = {
      {0, 255, 1.0f, 0.5f, 0.5f},
      {0, 0, 1.0f, 1.0f, 1.0f},
      {200, 0, 1.0f, 1.0f, 1.0f},
      {128, 255, 0.5f, 0.74404764f, 0.7619048f},
      {255, 255, 1.0f, 0.50595236f, 0.5f},
  };
  for (const ColourCase& c : cases) {
    EXPECT_EQ(RunnerChannel(c.hue, c.saturation, 0), c.r) << c.hue << "/" << c.saturation;
    EXPECT_EQ(RunnerChannel(c.hue, c.saturation, 1), c.g) << c.hue << "/" << c.saturation;
    EXPECT_EQ(RunnerChannel(c.hue, c.saturation, 2), c.b) << c.hue << "/" << c.saturation;
  }
}

TEST(LaunchMappings, DrawsGivePositionsAndSpeeds) {
  EXPECT_EQ(LaunchCoordinate(0), -40000.0f);
  EXPECT_EQ(LaunchCoordinate(16384), 1.2226562f);
  // The largest draw lands slightly beyond 40000, so a runner can start outside the edge and leave
  // in its first step.
  EXPECT_EQ(LaunchCoordinate(32767), 40000.004f);
  EXPECT_EQ(LaunchSpeed(0), 50.0f);
  EXPECT_EQ(LaunchSpeed(32767), 150.0f);
}

TEST(LaunchRunner, FillsTheLowestFreeSlotWithEightDraws) {
  auto pools = std::make_unique<Pools>();
  for (int slot = 0; slot < kRunnerSlots; ++slot) pools->runners.slots[slot].state = 1;
  // The only free slot, so the launch has to find it behind five used ones.
  pools->runners.slots[5].state = -1;

  RandomGenerator random;
  RandomGenerator expected;
  LaunchRunner(pools->runners, random);
  for (int i = 0; i < 8; ++i) NextRandom(expected);
  EXPECT_EQ(random.state, expected.state);

  const Runner& runner = pools->runners.slots[5];
  EXPECT_EQ(runner.state, 1);
  EXPECT_EQ(runner.y, 1000.0f);
  EXPECT_EQ(runner.vy, 0.0f);
  EXPECT_EQ(runner.brightness, 255);
  EXPECT_GE(std::abs(runner.vx), 50.0f);
  EXPECT_LE(std::abs(runner.vx), 150.0f);
}

// The search for a slot comes before the draws, so a launch without room leaves the random
// sequence unchanged.
TEST(LaunchRunner, FullPoolDrawsNothing) {
  auto pools = std::make_unique<Pools>();
  for (Runner& runner : pools->runners.slots) runner.state = 1;
  RandomGenerator random;
  LaunchRunner(pools->runners, random);
  EXPECT_EQ(random.state, 1u);
}

TEST(LaunchRunner, HueAndSaturationComeFromTheFirstTwoDraws) {
  auto pools = std::make_unique<Pools>();
  // Two largest draws mean hue 255 and saturation 255, the last row of the colour table.
  auto random = random_fixture::NextDrawsAre(32767, 32767);
  ASSERT_TRUE(random);
  LaunchRunner(pools->runners, *random);
  const Runner& runner = pools->runners.slots[0];
  EXPECT_EQ(runner.r, 1.0f);
  EXPECT_EQ(runner.g, 0.50595236f);
  EXPECT_EQ(runner.b, 0.5f);
}

TEST(LaunchRunner, SignDrawsBelow16383NegateTheSpeed) {
  // The sign draws are the 6th and 8th; check the rule over many launches.
  auto pools = std::make_unique<Pools>();
  RandomGenerator random;
  for (int launch = 0; launch < 200; ++launch) {
    FreeAllRunners(pools->runners);
    RandomGenerator replay = random;
    // Skips the first five draws; the sixth decides the sign of vx and the eighth that of vz. A
    // draw of exactly 16383 keeps the speed positive.
    for (int i = 0; i < 5; ++i) NextRandom(replay);
    const bool negativeX = NextRandom(replay) < 16383;
    NextRandom(replay);
    const bool negativeZ = NextRandom(replay) < 16383;
    LaunchRunner(pools->runners, random);
    EXPECT_EQ(pools->runners.slots[0].vx < 0, negativeX);
    EXPECT_EQ(pools->runners.slots[0].vz < 0, negativeZ);
  }
}

// The values fill Runner by position, so their order must follow that of its fields.
Runner ActiveRunner(float x, float z, float vx, float vz) {
  return Runner{1, x, 1000.0f, z, 1.0f, 0.5f, 0.5f, vx, 0.0f, vz, 0};
}

// -39950 - 50 is exactly -40000, which still counts as inside. The other two end beyond 40000 and
// are freed, but shed their spark first.
TEST(StepRunners, RunnersLeaveOnlyWhenStrictlyBeyondTheEdgeAndShedFirst) {
  auto pools = std::make_unique<Pools>();
  pools->runners.slots[0] = ActiveRunner(-39950.0f, 0.0f, -50.0f, 60.0f);      // lands on -40000: stays
  pools->runners.slots[1] = ActiveRunner(40000.004f, 0.0f, 70.0f, 60.0f);     // leaves in its first step
  pools->runners.slots[2] = ActiveRunner(0.0f, 39990.0f, 50.0f, 50.0f);        // z beyond: leaves
  RandomGenerator random;
  StepRunners(pools->runners, pools->sparks, random);

  EXPECT_EQ(pools->runners.slots[0].state, 1);
  EXPECT_EQ(pools->runners.slots[0].x, -40000.0f);
  EXPECT_EQ(pools->runners.slots[0].brightness, 255);
  EXPECT_EQ(pools->runners.slots[1].state, -1);
  EXPECT_EQ(pools->runners.slots[2].state, -1);
  EXPECT_EQ(pools->runners.slots[2].y, 1000.0f);
  // Each stepped runner shed one spark at its new position, in slot order.
  EXPECT_EQ(pools->sparks.slots[1].x, -40000.0f);
  EXPECT_EQ(pools->sparks.slots[2].x, static_cast<float>(40000.004 + 70.0));
  EXPECT_EQ(pools->sparks.slots[3].z, 40040.0f);
  // Three runners took one step each, so the fourth spark slot must still be free.
  EXPECT_EQ(pools->sparks.slots[4].lift, -1);
}

}  // namespace
