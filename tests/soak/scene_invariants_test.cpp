// The soak's checker must notice each kind of broken pool it claims to check.
#include "soak/scene_invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A scene a few dozen steps into a run, with runners and sparks at work.
Scene BusyScene() {
  // The launch on each fourth frame, 10 over the 40 frames, together with the fixed seed gives a
  // repeatable scene that holds runners of different ages. Runners step before sparks, the same
  // order as in the checks below.
  Scene scene;
  ResetScene(scene, 1234);
  for (int frame = 0; frame < 40; ++frame) {
    if (frame % 4 == 0) LaunchRunner(scene.runners, scene.random);
    StepRunners(scene.runners, scene.sparks, scene.random);
    StepSparks(scene.sparks);
  }
  return scene;
}

// State 1 marks a runner in use. The result is -1 when there is none, so callers must check it
// before using it as an index.
int FirstActiveRunner(const Scene& scene) {
  for (int i = 0; i < kRunnerSlots; ++i) {
    if (scene.runners.slots[i].state == 1) return i;
  }
  return -1;
}

int FirstLiveSpark(const Scene& scene) {
  for (int i = 0; i < kSparkSlots; ++i) {
    // The brightness window picks a spark well inside its life. Above 10, a cleared lift can't
    // pass for the natural end, which comes at 2 or less. Below 250, the spark stays clear of the
    // 253 that SparkFromNowhere gives its newcomer.
    if (scene.sparks.slots[i].lift != -1 && scene.sparks.slots[i].brightness > 10 &&
        scene.sparks.slots[i].brightness < 250) {
      return i;
    }
  }
  return -1;
}

int FirstFreeSpark(const Scene& scene) {
  for (int i = 0; i < kSparkSlots; ++i) {
    if (scene.sparks.slots[i].lift == -1) return i;
  }
  return -1;
}

TEST(SceneInvariants, AnUntouchedStepPasses) {
  Scene scene = BusyScene();
  SceneInvariants invariants;
  invariants.Observe(scene);
  for (int step = 0; step < 300; ++step) {
    // A launch must be followed by Observe, because a runner that appears between two looks is
    // reported as launched inside a step. The other steps need no Observe, since CheckStep takes
    // the current pools as the next reference.
    if (step % 5 == 0) {
      LaunchRunner(scene.runners, scene.random);
      invariants.Observe(scene);
    }
    StepRunners(scene.runners, scene.sparks, scene.random);
    StepSparks(scene.sparks);
    ASSERT_EQ(invariants.CheckStep(scene), "") << "step " << step;
  }
  // Guards against a run that passes only because the spark pool stayed empty.
  EXPECT_GT(invariants.liveSparks(), 0u);
}

struct Corruption {
  const char* name;
  std::function<void(Scene&)> apply;  // after a proper step
  const char* expected;               // part of the checker's complaint
};

class SceneInvariantsCorruption : public ::testing::TestWithParam<Corruption> {};

TEST_P(SceneInvariantsCorruption, IsReported) {
  Scene scene = BusyScene();
  // The corruptions index the pools with what the finders return, and -1 would point outside them,
  // so an unsuitable scene stops the test here.
  ASSERT_GE(FirstActiveRunner(scene), 0);
  ASSERT_GE(FirstLiveSpark(scene), 0);
  ASSERT_GE(FirstFreeSpark(scene), 0);
  SceneInvariants invariants;
  invariants.Observe(scene);
  StepRunners(scene.runners, scene.sparks, scene.random);
  StepSparks(scene.sparks);
  GetParam().apply(scene);
  // When the checker finds nothing its text is empty, find returns npos and the row fails.
  EXPECT_NE(invariants.CheckStep(scene).find(GetParam().expected), std::string::npos);
}

Runner& ActiveRunner(Scene& scene) { return scene.runners.slots[FirstActiveRunner(scene)]; }
Spark& LiveSpark(Scene& scene) { return scene.sparks.slots[FirstLiveSpark(scene)]; }

// Each row breaks one rule after a proper step. Taking 1 from a spark's brightness flips its
// parity and is reported as a brightness fault. Taking 2 keeps the parity, so the comparison with
// the previous step has to notice it.
INSTANTIATE_TEST_SUITE_P(
    EachInvariant, SceneInvariantsCorruption,
    ::testing::Values(
        Corruption{"RunnerStateOutOfSet", [](Scene& s) { ActiveRunner(s).state = 2; }, "runner state"},
        Corruption{"RunnerVelocityChanged", [](Scene& s) { ActiveRunner(s).vx += 1.0f; }, "velocity changed"},
        Corruption{"RunnerHeightChanged", [](Scene& s) { ActiveRunner(s).y = 1001.0f; }, "runner height"},
        Corruption{"RunnerRising", [](Scene& s) { ActiveRunner(s).vy = 0.5f; }, "runner height"},
        Corruption{"RunnerColourTooDark", [](Scene& s) { ActiveRunner(s).g = 0.49f; }, "runner colour"},
        Corruption{"RunnerOffTheFloor", [](Scene& s) { ActiveRunner(s).z = -40000.5f; }, "off the floor"},
        Corruption{"RunnerDimmed", [](Scene& s) { ActiveRunner(s).brightness = 254; }, "runner brightness"},
        Corruption{"RunnerFreedOnTheFloor",
                   [](Scene& s) {
                     // The reference is taken once, before the state changes: a second lookup
                     // after that would find another runner.
                     Runner& runner = ActiveRunner(s);
                     runner.state = -1;
                     runner.x = 0.0f;
                     runner.z = 0.0f;
                   },
                   "freed on the floor"},
        Corruption{"RunnerLaunchedInsideAStep",
                   [](Scene& s) {
                     for (Runner& runner : s.runners.slots) {
                       // Copying a working runner keeps its values plausible, so the fault lies in
                       // the slot having been free before the step.
                       if (runner.state == -1) {
                         runner = ActiveRunner(s);
                         return;
                       }
                     }
                   },
                   "launched inside a step"},
        Corruption{"SparkLiftTooHigh", [](Scene& s) { LiveSpark(s).lift = 6; }, "spark lift"},
        Corruption{"SparkLiftNegative", [](Scene& s) { LiveSpark(s).lift = -2; }, "spark lift"},
        Corruption{"SparkBrightnessEven", [](Scene& s) { LiveSpark(s).brightness -= 1; }, "spark brightness"},
        Corruption{"SparkAgedTwice", [](Scene& s) { LiveSpark(s).brightness -= 2; }, "other than by ageing"},
        Corruption{"SparkColourChanged", [](Scene& s) { LiveSpark(s).r ^= 1; }, "other than by ageing"},
        Corruption{"SparkColourTooDark", [](Scene& s) { LiveSpark(s).b = 126; }, "spark colour"},
        Corruption{"SparkEndedEarly", [](Scene& s) { LiveSpark(s).lift = -1; }, "ended early"},
        Corruption{"SparkTooFast", [](Scene& s) { LiveSpark(s).vz = -200.5f; }, "spark speed"},
        Corruption{"SparkFalling", [](Scene& s) { LiveSpark(s).vy = -0.1f; }, "spark speed"},
        Corruption{"SparkBelowTheFloor", [](Scene& s) { LiveSpark(s).y = 999.0f; }, "spark position"},
        Corruption{"SparkFarAway", [](Scene& s) { LiveSpark(s).x = 50000.0f; }, "spark position"},
        Corruption{"SparkFromNowhere",
                   [](Scene& s) {
                     Spark& spark = s.sparks.slots[FirstFreeSpark(s)];
                     spark = LiveSpark(s);
                     spark.brightness = 253;
                   },
                   "live sparks"},
        Corruption{"CursorOutOfRange", [](Scene& s) { s.sparks.cursor = kSparkSlots; }, "spark cursor"}),
    [](const ::testing::TestParamInfo<Corruption>& param) { return std::string(param.param.name); });

}  // namespace
