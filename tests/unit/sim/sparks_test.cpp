/*
 * Checks the spark pool from three sides: how a slot is handed out, what a runner puts into it,
 * and how a spark moves until its slot is freed. The pool's cursor and live count tie these
 * together, since allocation starts from the cursor and a full pool refuses it. Random draws are
 * checked through the generator's state, so an extra or missing draw fails even when the spark
 * looks right.
 */
#include <gtest/gtest.h>

#include <memory>

#include "sim/runners.h"
#include "sim/sparks.h"
#include "support/random_fixture.h"

namespace {

std::unique_ptr<SparkPool> FreePool() {
  auto pool = std::make_unique<SparkPool>();
  FreeAllSparks(*pool);
  return pool;
}

// Every slot in use, as the pool's own count knows it.
void FillPool(SparkPool& pool, const Spark& spark) {
  for (Spark& slot : pool.slots) slot = spark;
  pool.liveSparks = kSparkSlots;
}

const Spark kLiveSpark{3, 200, 200, 200, 0.0f, 1000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 101};

const Runner kRunner{1, 10.0f, 1000.0f, -20.0f, 0.5f, 1.0f, 0.75f, 100.0f, 0.0f, -60.0f, 255};

TEST(AllocateSpark, HandsOutSlotsInRotationFromSlotOne) {
  auto pool = FreePool();
  // The cursor moves before a slot is looked at: from 0 the first slot is 1, and from 4095 it
  // wraps to 0.
  EXPECT_EQ(AllocateSpark(*pool), 1u);
  pool->slots[1].lift = 1;
  EXPECT_EQ(AllocateSpark(*pool), 2u);
  pool->cursor = 4095;
  EXPECT_EQ(AllocateSpark(*pool), 0u);
}

TEST(AllocateSpark, FullPoolReturnsNoneAndMovesTheCursorOneSlot) {
  auto pool = FreePool();
  FillPool(*pool, kLiveSpark);
  pool->cursor = 4095;
  EXPECT_FALSE(AllocateSpark(*pool));
  EXPECT_EQ(pool->cursor, 0u);
  EXPECT_FALSE(AllocateSpark(*pool));
  EXPECT_EQ(pool->cursor, 1u);
}

TEST(ShedSpark, FullPoolDrawsNothingAndChangesOnlyTheCursor) {
  auto pool = FreePool();
  FillPool(*pool, kLiveSpark);
  RandomGenerator random;
  ShedSpark(*pool, random, kRunner);
  EXPECT_EQ(random.state, 1u);
  EXPECT_EQ(pool->cursor, 1u);
}

TEST(ShedSpark, CopiesTheRunnerAndDrawsLiftThenJitters) {
  auto pool = FreePool();
  RandomGenerator random;
  RandomGenerator replay;
  ShedSpark(*pool, random, kRunner);
  const Spark& spark = pool->slots[1];
  // A second generator in the same starting state replays the draws, so these lines must keep the
  // order lift, vx, vz.
  EXPECT_EQ(spark.lift, 4 * NextRandom(replay) / 32767 + 1);
  EXPECT_EQ(spark.vx, JitteredSpeed(kRunner.vx, NextRandom(replay)));
  EXPECT_EQ(spark.vz, JitteredSpeed(kRunner.vz, NextRandom(replay)));
  EXPECT_EQ(random.state, replay.state);
  EXPECT_EQ(spark.vy, 0.0f);
  EXPECT_EQ(spark.x, 10.0f);
  EXPECT_EQ(spark.y, 1000.0f);
  EXPECT_EQ(spark.z, -20.0f);
  // Color fractions become bytes with the rest cut off: 0.5 * 255 = 127.5 gives 127, and 0.75 *
  // 255 = 191.25 gives 191.
  EXPECT_EQ(spark.r, 127);
  EXPECT_EQ(spark.g, 255);
  EXPECT_EQ(spark.b, 191);
  EXPECT_EQ(spark.brightness, 255);
}

TEST(ShedSpark, LiftFiveOnlyFromTheTopDraw) {
  // Integer division sets the steps: 4 * 8191 = 32764 is below 32767 and gives 0 + 1, while 4 *
  // 8192 = 32768 gives 1 + 1.
  for (auto [draw, lift] : {std::pair{0, 1}, {8191, 1}, {8192, 2}, {32766, 4}, {32767, 5}}) {
    auto pool = FreePool();
    RandomGenerator random = random_fixture::NextDrawIs(draw);
    ShedSpark(*pool, random, kRunner);
    EXPECT_EQ(pool->slots[1].lift, lift) << draw;
  }
}

TEST(JitteredSpeed, SpansMinusFiftyToFifty) {
  EXPECT_EQ(JitteredSpeed(0.0f, 0), -50.0f);
  EXPECT_NEAR(JitteredSpeed(0.0f, 16384), 0.0015259f, 5e-8);
  EXPECT_EQ(JitteredSpeed(0.0f, 32767), 50.0f);
}

TEST(StepSparks, LiftOneSparkRisesAndFadesOverExactly128Steps) {
  auto pool = FreePool();
  Spark& spark = pool->slots[7];
  spark = Spark{1, 255, 255, 255, 0.0f, 1000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 255};

  StepSparks(*pool);
  // Lift is added before damping, (0 + 1) * 0.98 = 0.98 and then (0.98 + 1) * 0.98 = 1.9404, and y
  // moves by the new speed.
  EXPECT_EQ(spark.vy, 0.98f);
  EXPECT_EQ(spark.y, 1000.98f);
  EXPECT_EQ(spark.brightness, 253);
  StepSparks(*pool);
  EXPECT_EQ(spark.vy, 1.9404f);
  EXPECT_EQ(spark.y, 1002.9204f);

  for (int step = 3; step <= 127; ++step) {
    StepSparks(*pool);
    EXPECT_EQ(spark.brightness, 255 - 2 * step);
  }
  EXPECT_EQ(spark.lift, 1);
  EXPECT_EQ(spark.brightness, 1);
  const float yBefore = spark.y;
  StepSparks(*pool);
  EXPECT_EQ(spark.lift, -1);
  EXPECT_GT(spark.y, yBefore);  // moved one last time before it was freed
  EXPECT_NEAR(spark.y, 5052.0f, 1.0f);
}

TEST(StepSparks, LiftFiveEndsNear21259AndHorizontalSpeedDecays) {
  auto pool = FreePool();
  Spark& spark = pool->slots[0];
  spark = Spark{5, 1, 2, 3, 0.0f, 1000.0f, 0.0f, 100.0f, 0.0f, -100.0f, 255};
  int steps = 0;
  while (spark.lift != -1) {
    StepSparks(*pool);
    ++steps;
  }
  EXPECT_EQ(steps, 128);
  EXPECT_NEAR(spark.y, 21259.0f, 1.0f);
  // 49 is the endless sum 0.98 + 0.98² + ..., so a speed damped like that never covers 4900 units.
  EXPECT_LT(spark.x, 49.0f * 100.0f);
  EXPECT_EQ(spark.x, -spark.z);
  EXPECT_EQ(spark.r, 1);
  EXPECT_EQ(spark.b, 3);
}

TEST(StepSparks, SlotsFreedInAStepServeRunnersOnlyInTheNextStep) {
  auto pools = std::make_unique<std::pair<RunnerPool, SparkPool>>();
  auto& [runners, sparks] = *pools;
  FreeAllRunners(runners);
  FillPool(sparks, Spark{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100});
  sparks.slots[9].brightness = 2;  // frees in the next StepSparks
  runners.slots[0] = kRunner;
  runners.slots[1] = kRunner;
  RandomGenerator random;

  StepRunners(runners, sparks, random);  // pool full: nothing shed
  EXPECT_EQ(random.state, 1u);
  StepSparks(sparks);
  EXPECT_EQ(sparks.slots[9].lift, -1);
  EXPECT_EQ(sparks.liveSparks, 4095u);
  StepRunners(runners, sparks, random);  // exactly one free slot: the first runner gets it
  // The first StepRunners left the cursor near the start, so allocation has to walk past live
  // slots to reach slot 9.
  EXPECT_GT(sparks.slots[9].lift, 0);
  EXPECT_EQ(sparks.liveSparks, 4096u);
  EXPECT_EQ(sparks.slots[9].x, static_cast<float>(10.0 + 2 * 100.0));  // shed by the first runner
  // One spark costs three draws; a refused second runner must add none.
  RandomGenerator threeDraws;
  for (int i = 0; i < 3; ++i) NextRandom(threeDraws);
  EXPECT_EQ(random.state, threeDraws.state);
}

}  // namespace
