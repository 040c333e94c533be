// A million simulation steps at the densest launch spacing, for each frame
// pacing, with the invariants of runners and sparks checked after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "sim/frame_driver.h"
#include "soak/scene_invariants.h"

namespace {

constexpr std::uint32_t kSoakSteps = 1'000'000;

class SceneSoak : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(SceneSoak, InvariantsHoldAfterEveryStep) {
  Settings settings;
  settings.StartTime = 5;
  settings.FrameRate = GetParam();
  ValidateSettings(settings);
  ASSERT_EQ(settings.StartTime, 5);
  ASSERT_EQ(settings.RunFrameRate, GetParam());

  Scene scene;
  ResetScene(scene, 0x5EED0000u + static_cast<std::uint32_t>(GetParam()));
  SceneInvariants invariants;
  std::uint32_t mostRunners = 0;
  std::uint32_t starvedSteps = 0;

  // The frame's own steps, as RunFrame takes them, with a look after each.
  while (scene.clock.stepCount < kSoakSteps) {
    RunLaunchSchedule(scene, settings);
    invariants.Observe(scene);
    for (std::uint32_t step = 0; step < StepsPerFrame(settings); ++step) {
      StepRunners(scene.runners, scene.sparks, scene.random);
      StepSparks(scene.sparks);
      ++scene.clock.stepCount;
      const std::string fault = invariants.CheckStep(scene);
      ASSERT_TRUE(fault.empty()) << fault << " after step " << scene.clock.stepCount;
      mostRunners = std::max(mostRunners, invariants.activeRunners());
      if (invariants.starvedRunners() > 0) ++starvedSteps;
    }
  }
  // The densest spacing keeps more than 32 runners on the floor, which fills
  // the spark pool: the full pool's path must have been taken.
  EXPECT_GT(starvedSteps, 0u);
  std::printf("most runners %u, steps with a full spark pool %u\n", mostRunners, starvedSteps);
}

INSTANTIATE_TEST_SUITE_P(EachFrameRate, SceneSoak, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<std::int32_t>& param) {
                           return "FrameRate" + std::to_string(param.param);
                         });

}  // namespace
