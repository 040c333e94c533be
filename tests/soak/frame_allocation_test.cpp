// Whole runs of the headless saver on the software device: not one heap
// allocation from the first frame to the last, whether the frames are driven
// one by one or by the frame timer at each pacing. The counter itself is shown
// to see allocations.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/soft_headless_saver.h"
#include "sim/headless_run.h"
#include "soak/allocation_counter.h"
#include "support/saver_settings.h"

namespace {

// Stands still until the test moves it; a sleep passes its time.
class SteppedClock final : public Clock {
 public:
  std::uint32_t TickCount() override { return now; }
  void Sleep(std::uint32_t milliseconds) override { now += milliseconds; }
  std::uint32_t now = 12345;
};

enum class Driver {
  Frames,      // one frame after another, each on time
  FrameTimer,  // the timer's path, every tick a due frame
};

struct AllocationCase {
  std::int32_t width, height;
  RasterPath path;
  std::int32_t drawMode, frameRate;
  std::uint32_t frames;
  Driver driver;
};

std::string Describe(const AllocationCase& c) {
  return std::to_string(c.width) + "x" + std::to_string(c.height) + " style " + std::to_string(c.drawMode) +
         " rate " + std::to_string(c.frameRate) + (c.path == RasterPath::Fast ? " fast" : " reference") +
         (c.driver == Driver::Frames ? " frames" : " timer");
}
void PrintTo(const AllocationCase& c, std::ostream* out) { *out << Describe(c); }

class FrameAllocations : public testing::TestWithParam<AllocationCase> {};

TEST_P(FrameAllocations, NoneWhileFramesRun) {
  const AllocationCase& c = GetParam();
  StillClock still(77);
  SteppedClock stepped;
  Clock& clock = c.driver == Driver::Frames ? static_cast<Clock&>(still) : stepped;
  SoftHeadlessSaver saver(c.width, c.height, clock, ValidatedSettings(c.drawMode, 5, c.frameRate), {.path = c.path});
  ASSERT_TRUE(saver.Started());
  const Settings& settings = saver.GetSettings();

  allocation_counter::Start();
  for (std::uint32_t frame = 0; frame < c.frames; ++frame) {
    if (c.driver == Driver::Frames) {
      saver.RunOneFrame(kFrameOnTimeMs);
    } else {
      stepped.now += FrameIntervalMs(settings);
      saver.HandleFrameTimer();
    }
  }
  const std::uint64_t allocations = allocation_counter::Stop();

  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(saver.GetScene().clock.stepCount, c.frames * StepsPerFrame(settings));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FrameAllocations,
    testing::Values(AllocationCase{400, 400, RasterPath::Fast, 0, 2, 140, Driver::Frames},  // the whole opening, full-screen blit
                    AllocationCase{400, 400, RasterPath::Fast, 1, 0, 60, Driver::Frames},
                    AllocationCase{320, 240, RasterPath::Fast, 0, 0, 100, Driver::Frames},  // the preview's GDI copy
                    AllocationCase{160, 120, RasterPath::Reference, 1, 0, 100, Driver::Frames},
                    // The densest launch spacing, past the opening overlay's end at every pacing.
                    AllocationCase{320, 240, RasterPath::Fast, 0, 0, 600, Driver::FrameTimer},
                    AllocationCase{320, 240, RasterPath::Fast, 1, 0, 600, Driver::FrameTimer},
                    AllocationCase{320, 240, RasterPath::Fast, 0, 1, 600, Driver::FrameTimer},
                    AllocationCase{320, 240, RasterPath::Fast, 1, 2, 600, Driver::FrameTimer}),
    [](const testing::TestParamInfo<AllocationCase>& run) {
      std::string name = Describe(run.param);
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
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
