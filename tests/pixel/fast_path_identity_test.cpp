// Whole runs of the saver drawn twice, on the reference rasteriser and on the
// device's fast paths: every frame's back buffer and screen must be the same,
// byte for byte.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/soft_headless_saver.h"
#include "platform/soft/device/triangle_fill.h"
#include "sim/headless_run.h"
#include "support/saver_settings.h"

namespace {

struct RunCase {
  std::int32_t width, height;
  std::int32_t drawMode, startTime;
  int framesBefore;  // simulated without drawing first
  int framesDrawn;
  int threads = 1;   // of the fast device
  FillWidth fill = FillWidth::Widest;
};

std::string Describe(const RunCase& c) {
  return std::to_string(c.width) + "x" + std::to_string(c.height) + " style " + std::to_string(c.drawMode) +
         " StartTime " + std::to_string(c.startTime) + " from frame " + std::to_string(c.framesBefore) + " on " +
         std::to_string(c.threads) + " threads" +
         (c.fill == FillWidth::Narrow ? ", four lanes" : c.fill == FillWidth::Eight ? ", eight lanes at most" : "");
}

// The full-screen presentation copies rows as they are when the widths
// agree; shifted, it must still be the nearest-pixel copy.
TEST(FastBlit, SameWidthShiftedIsTheNearestPixelCopy) {
  HeadlessWindowSystem windows(6, 3);
  SoftCanvas canvas(&windows);
  SoftGraphicsDevice device(canvas, windows);
  ASSERT_EQ(device.CreateDirectDraw(), kDeviceOk);
  ASSERT_EQ(device.CreatePrimarySurface(), kDeviceOk);
  ASSERT_EQ(device.CreateBackBuffer({6, 3}), kDeviceOk);
  PixelSurface& back = *device.Surface(DeviceSurface::BackBuffer);
  for (std::size_t i = 0; i < back.pixels.size(); ++i) back.pixels[i] = static_cast<std::uint32_t>(i + 1);
  device.BlitToPrimary({-2, 1, 4, 4});
  const std::vector<std::uint32_t> expected = {0, 0, 0,  0,  0, 0,  //
                                               3, 4, 5,  6,  0, 0,  //
                                               9, 10, 11, 12, 0, 0};
  EXPECT_EQ(windows.Screen().pixels, expected);
}

void PrintTo(const RunCase& c, std::ostream* out) { *out << Describe(c); }

class FastPathIdentity : public testing::TestWithParam<RunCase> {};

TEST_P(FastPathIdentity, EveryFrameMatchesTheReference) {
  const RunCase& c = GetParam();
  if (c.fill == FillWidth::Eight && !EightLanesAvailable()) {
    GTEST_SKIP() << "the eight-lane build needs AVX2, which this processor lacks";
  }
  const Settings settings = ValidatedSettings(c.drawMode, c.startTime);

  StillClock still(77);
  SoftHeadlessSaver reference(c.width, c.height, still, settings, {.path = RasterPath::Reference});
  SoftHeadlessSaver fast(c.width, c.height, still, settings,
                         {.path = RasterPath::Fast, .threads = c.threads, .fill = c.fill});
  ASSERT_TRUE(reference.Started());
  ASSERT_TRUE(fast.Started());
  if (c.framesBefore > 0) {
    auto scene = std::make_unique<Scene>();
    ResetScene(*scene, 77);
    NoPasses passes;
    StillClock clock;
    for (int frame = 0; frame < c.framesBefore; ++frame) RunFrame(*scene, settings, passes, clock);
    reference.TakeScene(*scene);
    fast.TakeScene(*scene);
  }
  for (int frame = 1; frame <= c.framesDrawn; ++frame) {
    reference.RunOneFrame(kFrameOnTimeMs);
    fast.RunOneFrame(kFrameOnTimeMs);
    // The screen first: reading the back buffer draws the fast device's frame into it.
    const std::pair<const char*, std::vector<std::uint32_t>> pictures[] = {
        {"screen", fast.Windows().Screen().pixels}, {"back buffer", fast.BackBuffer().pixels}};
    const std::vector<std::uint32_t>* expected[] = {&reference.Windows().Screen().pixels,
                                                    &reference.BackBuffer().pixels};
    for (std::size_t i = 0; i < 2; ++i) {
      const std::vector<std::uint32_t>& actual = pictures[i].second;
      if (*expected[i] == actual) continue;
      std::size_t first = 0;
      while ((*expected[i])[first] == actual[first]) ++first;
      FAIL() << "frame " << frame << ": the " << pictures[i].first << " differs first at pixel "
             << first % static_cast<std::size_t>(c.width) << "," << first / static_cast<std::size_t>(c.width) << ": "
             << std::hex << actual[first] << " instead of " << (*expected[i])[first];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FastPathIdentity,
    testing::Values(
        // The opening: timing bar and logo, the first runners and sparks.
        RunCase{160, 120, 0, 5, 0, 400}, RunCase{160, 120, 1, 5, 0, 200},
        // Steady state: many runners, a full spark pool, the camera far out.
        RunCase{640, 480, 0, 30, 2500, 12}, RunCase{640, 480, 1, 5, 2500, 12},
        // An odd size, and the tallest preview below the full-screen blit.
        RunCase{333, 257, 1, 5, 900, 24}, RunCase{512, 399, 0, 5, 1800, 12},
        // Bands shared out over threads: odd and even numbers of them, more
        // threads than bands, and a frame larger than the bands' cache.
        RunCase{640, 480, 0, 5, 2500, 12, 3}, RunCase{320, 240, 1, 5, 0, 120, 4},
        RunCase{333, 257, 0, 5, 900, 12, 2}, RunCase{160, 120, 0, 5, 0, 60, 8},
        RunCase{1280, 720, 1, 5, 2500, 3, 8},
        // The eight-lane build, which processors with AVX2 and without AVX-512 run.
        RunCase{160, 120, 0, 5, 0, 400, 1, FillWidth::Eight}, RunCase{640, 480, 1, 5, 2500, 12, 1, FillWidth::Eight},
        RunCase{333, 257, 0, 30, 900, 24, 3, FillWidth::Eight},
        // The four-lane build, which processors without AVX2 run.
        RunCase{160, 120, 0, 5, 0, 400, 1, FillWidth::Narrow}, RunCase{640, 480, 1, 5, 2500, 12, 1, FillWidth::Narrow},
        RunCase{333, 257, 0, 30, 900, 24, 3, FillWidth::Narrow}),
    [](const testing::TestParamInfo<RunCase>& run) {
      std::string name = Describe(run.param);
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
