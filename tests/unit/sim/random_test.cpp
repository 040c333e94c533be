/*
 * Pins the random generator to a known sequence, since other tests replay its draws, and checks
 * the fixture that prepares a generator for wanted draws.
 */
#include <gtest/gtest.h>

#include "sim/random.h"
#include "support/random_fixture.h"

// From state 1 the step gives 214013 + 2531011 = 2745024, and the bits above the lowest 16 are 41.
TEST(RandomGenerator, StartStateGivesTheKnownSequence) {
  RandomGenerator generator;
  EXPECT_EQ(NextRandom(generator), 41);
  EXPECT_EQ(NextRandom(generator), 18467);
  EXPECT_EQ(NextRandom(generator), 6334);
  EXPECT_EQ(NextRandom(generator), 26500);
}

TEST(RandomGenerator, SeedReplacesTheStateAndTheStepWrapsAt32Bits) {
  RandomGenerator generator;
  SeedRandom(generator, 0xFFFFFFFFu);
  NextRandom(generator);
  EXPECT_EQ(generator.state, 0xFFFFFFFFu * 214013u + 2531011u);
  SeedRandom(generator, 1);
  EXPECT_EQ(NextRandom(generator), 41);
}

TEST(RandomGenerator, FixtureProducesTheRequestedDraws) {
  for (std::int32_t draw : {0, 1, 16383, 32767}) {
    RandomGenerator generator = random_fixture::NextDrawIs(draw);
    EXPECT_EQ(NextRandom(generator), draw);
  }
  auto pair = random_fixture::NextDrawsAre(32767, 0);
  ASSERT_TRUE(pair);
  EXPECT_EQ(NextRandom(*pair), 32767);
  EXPECT_EQ(NextRandom(*pair), 0);
}
