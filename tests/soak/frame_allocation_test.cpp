// Whole rendered runs on the software device at the densest launch spacing,
// each pacing and floor style: not one heap allocation from the first frame
// to the last. The counter itself is shown to see allocations.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/soft/headless_window_system.h"
#include "platform/soft/soft_canvas.h"
#include "platform/soft/soft_device.h"
#include "render/render_scene_device.h"
#include "sim/frame_driver.h"
#include "soak/allocation_counter.h"

namespace {

constexpr std::uint32_t kFrames = 600;  // past the opening overlay's end at every pacing

class StillClock final : public Clock {
 public:
  std::uint32_t TickCount() override { return now; }
  void Sleep(std::uint32_t milliseconds) override { now += milliseconds; }
  std::uint32_t now = 12345;
};

struct Pacing {
  std::int32_t drawMode;
  std::int32_t frameRate;
};

class RenderedRun : public ::testing::TestWithParam<Pacing> {};

TEST_P(RenderedRun, AllocatesNothingWhileFramesRun) {
  HeadlessWindowSystem windows(320, 240);
  SoftCanvas canvas(&windows);
  SoftDevice device(canvas, windows);
  StillClock clock;
  auto scene = std::make_unique<Scene>();
  Settings settings;
  settings.DrawMode = GetParam().drawMode;
  settings.StartTime = 5;
  settings.FrameRate = GetParam().frameRate;
  ValidateSettings(settings);
  RenderSceneDevice sceneDevice({device, windows, canvas}, clock, *scene, settings);
  scene->sceneWidth = 320;
  scene->sceneHeight = 240;
  ASSERT_TRUE(sceneDevice.Start(HeadlessWindowSystem::kWindow, *scene));

  // The frame timer's path, every tick a due frame.
  allocation_counter::Start();
  for (std::uint32_t frame = 0; frame < kFrames; ++frame) {
    clock.now += FrameIntervalMs(settings);
    HandleFrameTimer(*scene, settings, sceneDevice.Passes(), clock, HeadlessWindowSystem::kWindow, true);
  }
  const std::uint64_t allocations = allocation_counter::Stop();
  sceneDevice.Stop();

  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(scene->clock.stepCount, kFrames * StepsPerFrame(settings));
}

INSTANTIATE_TEST_SUITE_P(EachPacing, RenderedRun,
                         ::testing::Values(Pacing{0, 0}, Pacing{1, 0}, Pacing{0, 1}, Pacing{1, 2}),
                         [](const ::testing::TestParamInfo<Pacing>& param) {
                           return "DrawMode" + std::to_string(param.param.drawMode) + "FrameRate" +
                                  std::to_string(param.param.frameRate);
                         });

void* volatile kept;  // so that the compiler cannot drop the allocations

TEST(AllocationCounter, SeesOperatorNewAndMalloc) {
  allocation_counter::Start();
  auto numbers = std::make_unique<std::vector<int>>(100);
  kept = numbers.get();
  kept = std::malloc(16);
  const std::uint64_t counted = allocation_counter::Stop();
  std::free(kept);
  EXPECT_EQ(counted, 3u);
  EXPECT_EQ(allocation_counter::Stop(), 3u);  // stopped: nothing more counted
}

}  // namespace
