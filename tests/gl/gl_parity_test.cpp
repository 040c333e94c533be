// Whole runs of the saver drawn on the software device and on the GL device
// (EGL, on llvmpipe in the tests): every frame must stay within a mean of 0.5
// per channel and 0.2 % of pixels off by more than 16.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "gl_headless_saver.h"
#include "picture_difference.h"
#include "app/soft_headless_saver.h"
#include "sim/headless_run.h"
#include "support/saver_settings.h"

namespace {

struct RunCase {
  std::int32_t width, height;
  std::int32_t drawMode, startTime;
  int framesBefore;  // simulated without drawing first
  int framesDrawn;
};

std::string Describe(const RunCase& c) {
  return std::to_string(c.width) + "x" + std::to_string(c.height) + " style " + std::to_string(c.drawMode) +
         " StartTime " + std::to_string(c.startTime) + " from frame " + std::to_string(c.framesBefore);
}

void PrintTo(const RunCase& c, std::ostream* out) { *out << Describe(c); }

Scene SimulatedScene(const Settings& settings, int frames) {
  auto scene = std::make_unique<Scene>();
  ResetScene(*scene, 77);
  NoPasses passes;
  StillClock clock;
  for (int frame = 0; frame < frames; ++frame) RunFrame(*scene, settings, passes, clock);
  return *scene;
}

class GlParity : public testing::TestWithParam<RunCase> {};

TEST_P(GlParity, EveryFrameStaysNearTheSoftwareDevice) {
  const RunCase& c = GetParam();
  const Settings settings = ValidatedSettings(c.drawMode, c.startTime);
  StillClock still(77);
  SoftHeadlessSaver soft(c.width, c.height, still, settings);
  GlHeadlessSaver gl(c.width, c.height, still, settings);
  ASSERT_TRUE(soft.Started());
  ASSERT_TRUE(gl.Started()) << gl.Failure();
  if (c.framesBefore > 0) {
    const Scene scene = SimulatedScene(settings, c.framesBefore);
    soft.TakeScene(scene);
    gl.TakeScene(scene);
  }
  PictureDifference worst;
  for (int frame = 1; frame <= c.framesDrawn; ++frame) {
    soft.RunOneFrame(kFrameOnTimeMs);
    gl.RunOneFrame(kFrameOnTimeMs);
    const PictureDifference d = Compare(soft.BackBuffer(), gl.BackBuffer());
    worst.meanPerChannel = std::max(worst.meanPerChannel, d.meanPerChannel);
    worst.shareBeyond16 = std::max(worst.shareBeyond16, d.shareBeyond16);
    ASSERT_TRUE(WithinBounds(d)) << "frame " << frame << ": mean " << d.meanPerChannel << " per channel, "
                                 << d.shareBeyond16 * 100.0 << " % of pixels beyond 16";
  }
  std::printf("[ parity ] %s, clip control %s: worst mean %.3f, worst share beyond 16 %.4f %%\n",
              Describe(c).c_str(), gl.Device().UsesClipControl() ? "on" : "off", worst.meanPerChannel,
              worst.shareBeyond16 * 100.0);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GlParity,
    testing::Values(
        // The opening: timing bar and logo, the first runners and sparks.
        RunCase{320, 240, 0, 5, 0, 400}, RunCase{320, 240, 1, 5, 0, 200},
        // Steady state: many runners, a full spark pool, the camera far out.
        RunCase{800, 600, 0, 30, 2500, 12}, RunCase{800, 600, 1, 5, 2500, 12},
        RunCase{320, 240, 0, 5, 1800, 24}, RunCase{320, 240, 1, 30, 900, 24}),
    [](const testing::TestParamInfo<RunCase>& run) {
      std::string name = Describe(run.param);
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// Both devices snap vertices to 1/256 pixel, halves away from zero, so that
// a vertex at a negative half lands on the same step in both. In each
// fixture the vertex at `half` steps snaps to `snapped`, and from there the
// triangle's slanted edge runs exactly through the centre of pixel (1, 1),
// which the fill rule then decides; snapped one step the other way, the edge
// passes half a step beside the centre and the pixel goes the other way.
TEST(GlParityFixtures, VerticesAtHalfStepsSnapAsOnTheSoftwareDevice) {
  struct Case {
    float half;   // in 1/256 pixel
    int snapped;  // the step it must snap to
    bool inX;     // the half in the vertex's x, else in its y
  };
  const Settings settings = ValidatedSettings(0, 5);
  StillClock still(77);
  SoftHeadlessSaver soft(8, 8, still, settings);
  GlHeadlessSaver gl(8, 8, still, settings);
  ASSERT_TRUE(soft.Started());
  ASSERT_TRUE(gl.Started()) << gl.Failure();
  for (const Case& c : {Case{-0.5f, -1, true}, Case{-1.5f, -2, true}, Case{-2.5f, -3, true}, Case{1.5f, 2, true},
                        Case{-0.5f, -1, false}, Case{-1.5f, -2, false}, Case{-2.5f, -3, false},
                        Case{1.5f, 2, false}}) {
    const float near = c.half / 256.0f;
    const float far = static_cast<float>(512 - c.snapped) / 256.0f;  // the edge's other end
    const auto at = [](float x, float y) { return ScreenVertex{x, y, 1.0f, 1.0f, 0xFFFFFFFFu, 0u, 0.0f, 0.0f}; };
    // Clockwise on the screen: the edge from (near, 0) to (far, 2), or from (2, near) to (0, far).
    const std::array<ScreenVertex, 3> triangle = c.inX ? std::array{at(near, 0), at(far, 2), at(near, 2)}
                                                       : std::array{at(0, far), at(2, near), at(2, far)};
    std::string pictures[2];
    GraphicsDevice* devices[2] = {&soft.Device(), &gl.Device()};
    for (int i = 0; i < 2; ++i) {
      devices[i]->ClearBackBuffer();
      devices[i]->SetRenderState(RenderState::AlphaBlendEnable, 0);
      devices[i]->SetTexture(0, std::nullopt);
      devices[i]->DrawPrimitive(PrimitiveType::TriangleList, kScreenVertexFormat, triangle.data(), 3, 0);
      const PixelSurface& back = i == 0 ? *soft.Device().Surface(DeviceSurface::BackBuffer) : gl.BackBuffer();
      for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 3; ++x) pictures[i] += back.Row(y)[x] == 0 ? '.' : '#';
        pictures[i] += '\n';
      }
    }
    EXPECT_EQ(pictures[1], pictures[0]) << "a vertex at " << c.half << " steps in " << (c.inX ? "x" : "y");
  }
}

// The bounds are tight enough to see the faults a GL device is prone to: the
// picture one pixel off, or two channels swapped.
TEST(GlParityBounds, RejectAOnePixelShiftAndASwappedChannel) {
  const Settings settings = ValidatedSettings(0, 5);
  StillClock still(77);
  SoftHeadlessSaver soft(320, 240, still, settings);
  ASSERT_TRUE(soft.Started());
  soft.TakeScene(SimulatedScene(settings, 1800));
  soft.RunOneFrame(kFrameOnTimeMs);
  const PixelSurface& frame = soft.BackBuffer();
  struct Fault {
    const char* name;
    int dx, dy;
    bool swapRedBlue;
  };
  for (const Fault& fault : {Fault{"right", 1, 0, false}, Fault{"down", 0, 1, false}, Fault{"left", -1, 0, false},
                             Fault{"up", 0, -1, false}, Fault{"red and blue swapped", 0, 0, true}}) {
    PixelSurface faulty(frame.width, frame.height);
    for (std::int32_t y = 0; y < frame.height; ++y) {
      for (std::int32_t x = 0; x < frame.width; ++x) {
        const std::int32_t sx = std::clamp(x - fault.dx, 0, frame.width - 1);
        const std::int32_t sy = std::clamp(y - fault.dy, 0, frame.height - 1);
        std::uint32_t pixel = frame.Row(sy)[sx];
        if (fault.swapRedBlue) pixel = (pixel & 0x00FF00u) | (pixel >> 16 & 0xFFu) | (pixel & 0xFFu) << 16;
        faulty.Row(y)[x] = pixel;
      }
    }
    EXPECT_FALSE(WithinBounds(Compare(frame, faulty))) << fault.name;
  }
}

}  // namespace
