/*
 * Runs the frame loop of a scene without a window or real time and checks what each part leaves
 * behind. A timer call asks whether a frame is due, runs it on a started device and may then
 * sleep; the frame itself launches, steps, moves the camera and draws. All state carried between
 * calls sits in the Scene, so most tests reset one, set a few fields, make a call and read the
 * fields back. Two fakes stand at the edges: one records the drawing calls in order, the other
 * supplies ticks and notes the sleeps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/frame_driver.h"
#include "support/random_fixture.h"
#include "support/saver_settings.h"

namespace {

// Turns each pass into a line of text, so that one vector comparison covers the order, the number
// and the arguments of the calls. The sign is cast to int because to_string would write a float as
// "-1.000000".
class RecordingPasses final : public FramePasses {
 public:
  std::vector<std::string> calls;
  void ClearBackBuffer() override { calls.push_back("clear"); }
  void DrawFloorAndGlows(int style, float mirrorSign) override {
    calls.push_back("floor " + std::to_string(style) + " " + std::to_string(static_cast<int>(mirrorSign)));
  }
  void DrawSparks(float mirrorSign) override {
    calls.push_back("sparks " + std::to_string(static_cast<int>(mirrorSign)));
  }
  void DrawOpeningOverlay() override { calls.push_back("overlay"); }
  void PresentFrame() override { calls.push_back("present"); }
};

// Time moves only when it is read, so a test decides exactly how long a frame seems to take.
// Sleeping is recorded but doesn't advance the tick.
class SteppingClock final : public Clock {
 public:
  std::uint32_t now = 0;
  std::uint32_t advancePerRead = 0;
  std::vector<std::uint32_t> sleeps;
  // Returns the tick from before the advance: the first read gives the starting value, and two
  // reads in a row differ by advancePerRead.
  std::uint32_t TickCount() override {
    const std::uint32_t value = now;
    now += advancePerRead;
    return value;
  }
  void Sleep(std::uint32_t milliseconds) override { sleeps.push_back(milliseconds); }
};


std::unique_ptr<Scene> FreshScene(std::uint32_t seed = 1) {
  auto scene = std::make_unique<Scene>();
  ResetScene(*scene, seed);
  return scene;
}

// The fields are first given values that a reset could visibly overwrite. The spark cursor, step
// count, hold frames and angle have to survive; the countdown, the radius and the random state
// have to change.
TEST(ResetScene, FreesThePoolsSeedsAndKeepsWhatItDoesNotOwn) {
  auto scene = std::make_unique<Scene>();
  scene->sparks.cursor = 77;
  scene->clock.stepCount = 5;
  scene->clock.launchCountdown = 9;
  scene->camera.holdFrames = 12;
  scene->camera.angle = 1.5f;
  scene->camera.radius = 3;
  ResetScene(*scene, 1234);
  EXPECT_EQ(scene->random.state, 1234u);
  // A countdown of zero means that a launch is due, so the first frame after a reset launches at
  // once.
  EXPECT_EQ(scene->clock.launchCountdown, 0u);
  EXPECT_EQ(scene->sparks.cursor, 77u);
  EXPECT_EQ(scene->clock.stepCount, 5u);
  EXPECT_EQ(scene->camera.holdFrames, 12);
  EXPECT_EQ(scene->camera.angle, 1.5f);
  EXPECT_EQ(scene->camera.radius, 1000);
  EXPECT_EQ(scene->camera.heightTarget, 20000);
  // In both pools -1 marks a free slot, in a runner's state and in a spark's lift.
  for (const Runner& runner : scene->runners.slots) EXPECT_EQ(runner.state, -1);
  for (const Spark& spark : scene->sparks.slots) EXPECT_EQ(spark.lift, -1);
}

// Holds only the floor call of the upright pass, because the mirrored pass uses style 0 in either
// draw mode.
struct OrderCase {
  std::int32_t drawMode;
  std::string normalFloor;
};

// The mirrored floor and sparks, with sign -1, come before the upright ones, and the overlay goes
// over both just before the frame is presented.
TEST(RunFrame, DrawsInOrderWithTheStyleOfTheRunValue) {
  for (const OrderCase& c : {OrderCase{0, "floor 0 1"}, OrderCase{1, "floor 1 1"}}) {
    auto scene = FreshScene();
    RecordingPasses passes;
    SteppingClock clock;
    RunFrame(*scene, ValidatedSettings(c.drawMode, 30, 0), passes, clock);
    const std::vector<std::string> expected = {"clear",     "floor 0 -1", "sparks -1", c.normalFloor,
                                               "sparks 1", "overlay",    "present"};
    EXPECT_EQ(passes.calls, expected);
  }
}

TEST(RunFrame, FloorStyleOneOnlyForRunDrawModeOne) {
  Settings settings = ValidatedSettings(0, 30, 0);
  settings.RunDrawMode = 7;  // never produced by validation; still style 0
  EXPECT_EQ(NormalFloorStyle(settings), 0);
  settings.RunDrawMode = 1;
  EXPECT_EQ(NormalFloorStyle(settings), 1);
}

// The reset countdown is zero, so this one frame both launches a runner into slot 0 and steps it.
// The clock gives 1000 at the start and 1017 at the end, hence a frame time of 17.
TEST(RunFrame, FirstFrameLaunchesAndStepsTheRunnerAndMeasuresItself) {
  auto scene = FreshScene();
  RecordingPasses passes;
  SteppingClock clock;
  clock.now = 1000;
  clock.advancePerRead = 17;
  RunFrame(*scene, ValidatedSettings(0, 30, 0), passes, clock);
  EXPECT_EQ(scene->runners.slots[0].state, 1);
  EXPECT_EQ(scene->sparks.slots[1].lift > 0, true);  // its first step already shed a spark
  EXPECT_EQ(scene->clock.stepCount, 1u);
  EXPECT_EQ(scene->clock.frameTimeMs, 17u);
  EXPECT_EQ(scene->camera.angle, 0.002f);
  EXPECT_EQ(scene->camera.holdFrames, 299);
}

// The second read is 0xFFFFFFF0 + 0x20, which wraps to 0x10. Subtracting in 32 unsigned bits still
// gives 0x20, where a signed or wider difference would not.
TEST(RunFrame, FrameTimeIsAnUnsignedDifferenceAcrossTheWrap) {
  auto scene = FreshScene();
  RecordingPasses passes;
  SteppingClock clock;
  clock.now = 0xFFFFFFF0u;
  clock.advancePerRead = 0x20;
  RunFrame(*scene, ValidatedSettings(0, 30, 0), passes, clock);
  EXPECT_EQ(scene->clock.frameTimeMs, 0x20u);
}

// The expected eye is the one for angle 0, at radius 1000 and height 20000. The same frame then
// moves the angle on to 0.002, so a view built after that step would differ.
TEST(RunFrame, ViewUsesTheAngleBeforeItsAdvance) {
  auto scene = FreshScene();
  RecordingPasses passes;
  SteppingClock clock;
  RunFrame(*scene, ValidatedSettings(0, 30, 0), passes, clock);
  Matrix4 expected;
  BuildViewMatrix(expected, {-1000.0f, 20000.0f, 0.0f}, kCameraTarget);
  EXPECT_EQ(scene->viewMatrix.m, expected.m);
  EXPECT_EQ(scene->projectionMatrix.m[0][0], 2.4155735f);
}

TEST(RunFrame, StepCountGrowsByStepsPerFrame) {
  auto scene = FreshScene();
  RecordingPasses passes;
  SteppingClock clock;
  // Frame rate 2 means three steps in each frame, so the four frames end at 12 steps.
  const Settings settings = ValidatedSettings(0, 30, 2);
  for (std::uint32_t frame = 1; frame <= 4; ++frame) {
    RunFrame(*scene, settings, passes, clock);
    EXPECT_EQ(scene->clock.stepCount, 3 * frame);
  }
}

struct ReloadCase {
  std::int32_t startTime, frameRate;
  std::uint32_t low, high;
};

// The countdown reload over every possible draw, with a full runner pool so
// that the reload's draw is the frame's first.
TEST(RunLaunchSchedule, ReloadCoversTheIntervalButNeverItsTop) {
  // Bounds are taken before the division by steps per frame. Start time 30 gives an interval of 27
  // to 45 whose top isn't reached, so 27 to 44; at three steps per frame that becomes 9 to 14.
  // Start time 100 at two steps gives 90 / 2 = 45 up to 149 / 2 = 74.
  for (const ReloadCase& c : {ReloadCase{30, 0, 27, 44}, ReloadCase{30, 2, 9, 14}, ReloadCase{5, 0, 4, 6},
                              ReloadCase{100, 1, 45, 74}}) {
    const Settings settings = ValidatedSettings(0, c.startTime, c.frameRate);
    auto scene = FreshScene();
    // Any state other than free will do here: with no slot left, no launch can use up the prepared
    // draw before the reload does.
    for (Runner& runner : scene->runners.slots) runner.state = 1;
    std::uint32_t low = UINT32_MAX;
    std::uint32_t high = 0;
    for (std::int32_t draw = 0; draw <= 32767; ++draw) {
      scene->random = random_fixture::NextDrawIs(draw);
      // The previous pass left a reloaded countdown behind. Without this zero the next call would
      // only count down and ignore the draw.
      scene->clock.launchCountdown = 0;
      RunLaunchSchedule(*scene, settings);
      low = std::min(low, scene->clock.launchCountdown);
      high = std::max(high, scene->clock.launchCountdown);
      // The largest draw has to land on the highest value, which shows that the reload rises with
      // the draw up to its end.
      if (draw == 32767) { EXPECT_EQ(scene->clock.launchCountdown, c.high); }
    }
    EXPECT_EQ(low, c.low) << c.startTime << "/" << c.frameRate;
    EXPECT_EQ(high, c.high) << c.startTime << "/" << c.frameRate;
  }
}

// With both bounds at 21 the draw has no range to choose from, and 21 / 2 steps per frame drops to
// 10. The bounds are set after validation because validation derives them from the start time.
TEST(RunLaunchSchedule, EqualBoundsAlwaysGiveTheBoundOverStepsPerFrame) {
  Settings settings = ValidatedSettings(0, 30, 1);
  settings.LaunchIntervalMin = 21;
  settings.LaunchIntervalMax = 21;
  auto scene = FreshScene();
  for (std::int32_t draw : {0, 12345, 32767}) {
    scene->random = random_fixture::NextDrawIs(draw);
    scene->clock.launchCountdown = 0;
    RunLaunchSchedule(*scene, settings);
    EXPECT_EQ(scene->clock.launchCountdown, 10u);
  }
}

TEST(RunLaunchSchedule, FullPoolStillReloadsWithOneDrawAndCountdownCountsDown) {
  auto scene = FreshScene();
  for (Runner& runner : scene->runners.slots) runner.state = 1;
  // A copy of the generator moved on by one draw. Equal states afterwards prove that the schedule
  // drew exactly once, and the second call, which only counts down, not at all.
  RandomGenerator oneDraw = scene->random;
  NextRandom(oneDraw);
  RunLaunchSchedule(*scene, ValidatedSettings(0, 30, 0));
  EXPECT_EQ(scene->random.state, oneDraw.state);
  const std::uint32_t countdown = scene->clock.launchCountdown;
  RunLaunchSchedule(*scene, ValidatedSettings(0, 30, 0));
  EXPECT_EQ(scene->clock.launchCountdown, countdown - 1);
  EXPECT_EQ(scene->random.state, oneDraw.state);
}

// The reference tick before the call and after it, since a frame that isn't due may still move the
// reference.
struct PacingCase {
  std::uint32_t last, now;
  std::int32_t frameRate;
  bool due;
  std::uint32_t lastAfter;
};

// Frame rates 0, 1 and 2 wait 30, 60 and 90 ms, and a frame is due from exactly that point on:
// 1029 is too early after 1000, 1030 is not. A due frame sets the reference to the current tick.
// In the last row 0xFFFFFFF0 + 30 wraps to 0x0E, which the current tick has long passed.
TEST(TakeFrameIfDue, PacingTable) {
  const PacingCase cases[] = {
      {1000, 1029, 0, false, 1000}, {1000, 1030, 0, true, 1030}, {1000, 1059, 1, false, 1000},
      {1000, 1060, 1, true, 1060},  {1000, 1090, 2, true, 1090}, {1000, 1089, 2, false, 1000},
      // The counter wrapped: the reference restarts and the next frame waits one interval.
      {0xFFFFFF00u, 5, 0, false, 5},
      // A reference near the top wraps in the sum, so the frame is due.
      {0xFFFFFFF0u, 0xFFFFFFF5u, 0, true, 0xFFFFFFF5u},
  };
  for (const PacingCase& c : cases) {
    SceneClock clock;
    clock.lastFrameTick = c.last;
    EXPECT_EQ(TakeFrameIfDue(clock, c.now, ValidatedSettings(0, 30, c.frameRate)), c.due) << c.last << " " << c.now;
    EXPECT_EQ(clock.lastFrameTick, c.lastAfter) << c.last << " " << c.now;
  }
}

// Goes through all four pairs of flags. The window, 42, is stored only when a frame runs, and the
// sleep of 1 ms needs both a started device and the request for it.
TEST(HandleFrameTimer, RunsADueFrameOnlyOnAStartedDeviceThenSleepsWhereAsked) {
  const Settings settings = ValidatedSettings(0, 30, 0);
  for (bool started : {false, true}) {
    for (bool sleepAfterFrame : {false, true}) {
      auto scene = FreshScene();
      RecordingPasses passes;
      SteppingClock clock;
      clock.now = 100;
      HandleFrameTimer(*scene, settings, passes, clock, 42, started, sleepAfterFrame);
      EXPECT_EQ(passes.calls.empty(), !started);
      EXPECT_EQ(scene->sceneWindow, started ? 42u : 0u);
      EXPECT_EQ(clock.sleeps, started && sleepAfterFrame ? std::vector<std::uint32_t>{1} : std::vector<std::uint32_t>{})
          << started << sleepAfterFrame;
    }
  }
}

// Only 20 of the 30 ms have gone by. Both flags are on, so the pacing alone holds back the frame
// and its sleep.
TEST(HandleFrameTimer, NoFrameBeforeTheIntervalHasPassed) {
  auto scene = FreshScene();
  scene->clock.lastFrameTick = 100;
  RecordingPasses passes;
  SteppingClock clock;
  clock.now = 120;
  HandleFrameTimer(*scene, ValidatedSettings(0, 30, 0), passes, clock, 42, true, true);
  EXPECT_TRUE(passes.calls.empty());
  EXPECT_TRUE(clock.sleeps.empty());
}

// The scenes share a seed and run one after the other. If any state lived outside the Scene, the
// second run would begin where the first had left it and end differently. The short start time
// keeps countdowns at 4 to 6, so 50 frames hold many launches and draws.
TEST(Scene, TwoScenesRunSideBySideIndependently) {
  auto first = FreshScene(7);
  auto second = FreshScene(7);
  RecordingPasses passes;
  SteppingClock clock;
  const Settings settings = ValidatedSettings(0, 5, 0);
  for (int frame = 0; frame < 50; ++frame) RunFrame(*first, settings, passes, clock);
  for (int frame = 0; frame < 50; ++frame) RunFrame(*second, settings, passes, clock);
  EXPECT_EQ(first->random.state, second->random.state);
  EXPECT_EQ(first->sparks.cursor, second->sparks.cursor);
  EXPECT_EQ(first->camera.angle, second->camera.angle);
}

}  // namespace
