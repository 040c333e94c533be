/*
 * Checks the opening overlay from its parts up to the device calls. Colour, length, shape and
 * corner functions are compared with hand-computed numbers, then whole draws run against a
 * recording fake. The step decides which of bar and logo appear; frame time and steps per frame
 * shape the bar.
 */
#include <gtest/gtest.h>

#include "fakes/fake_graphics_device.h"
#include "render/opening_overlay.h"

namespace {

// The limits are 25 and 35 ms per step, both inclusive, so three steps move them to 75 and 105. As
// a signed 32-bit value the 4000000000 case would be negative and pass for a fast frame.
TEST(TimingBar, ColourThresholdsScaleWithTheStepsPerFrame) {
  struct Case {
    std::uint32_t frameTimeMs, steps, colour;
  };
  const Case cases[] = {{0, 1, 0x800000F0u},   {25, 1, 0x800000F0u},  {26, 1, 0x8000F000u}, {35, 1, 0x8000F000u},
                        {36, 1, 0x80F00000u},  {75, 3, 0x800000F0u},  {76, 3, 0x8000F000u}, {105, 3, 0x8000F000u},
                        {106, 3, 0x80F00000u}, {4000000000u, 1, 0x80F00000u}};
  for (const Case& c : cases) EXPECT_EQ(TimingBarColour(c.frameTimeMs, c.steps), c.colour) << c.frameTimeMs;
}

// Width × time / (60 × steps): 800 × 90 / 180 = 400.
TEST(TimingBar, LengthIsHalfTheWidthForAFrameOnTime) {
  EXPECT_FLOAT_EQ(TimingBarLength(800, 30, 1), 400.0f);
  EXPECT_FLOAT_EQ(TimingBarLength(800, 60, 1), 800.0f);
  EXPECT_FLOAT_EQ(TimingBarLength(800, 90, 3), 400.0f);
  EXPECT_EQ(TimingBarLength(800, 0, 1), 0.0f);
  const OverlayQuad bar = TimingBarQuad({800, 600}, 30, 1);
  // Top left, top right, bottom left, bottom right, over the lowest 20 rows.
  const float corners[4][2] = {{0, 580}, {400, 580}, {0, 600}, {400, 600}};
  for (int c = 0; c < 4; ++c) {
    EXPECT_FLOAT_EQ(bar[c].x, corners[c][0]);
    EXPECT_FLOAT_EQ(bar[c].y, corners[c][1]);
    EXPECT_EQ(bar[c].z, 1.0f);
    EXPECT_EQ(bar[c].rhw, 1.0f);
    EXPECT_EQ(bar[c].specular, 0u);
    EXPECT_EQ(bar[c].diffuse, 0x8000F000u);
  }
}

// The shape loses 1/90 per step from 301 and reaches zero at 390, while the alpha gains one: 0x80
// + 90 = 0xDA.
TEST(Logo, CollapsesIntoTheTopEdgeFromStep301To390) {
  EXPECT_EQ(LogoShape(300), 1.0f);
  EXPECT_EQ(LogoColour(300), 0x80FFFFFFu);
  EXPECT_EQ(LogoColour(301), 0x81FFFFFFu);
  EXPECT_EQ(LogoColour(390), 0xDAFFFFFFu);

  const OverlayQuad full = LogoQuad(800, 300);
  EXPECT_FLOAT_EQ(full[0].x, 544.0f);
  EXPECT_FLOAT_EQ(full[3].x, 800.0f);
  EXPECT_FLOAT_EQ(full[3].y, 128.0f);
  // The 256 × 128 quad shows the upper half of the square logo texture.
  EXPECT_EQ(full[2].v, 0.5f);
  EXPECT_EQ(full[3].u, 1.0f);

  const OverlayQuad first = LogoQuad(800, 301);
  EXPECT_NEAR(first[0].x, 544.0 * 0.98889, 0.01);
  EXPECT_NEAR(first[2].y, 126.58, 0.01);
  EXPECT_EQ(first[0].y, 0.0f);

  const OverlayQuad last = LogoQuad(800, 390);
  EXPECT_LE(last[2].y, 0.0f) << "covers nothing";
  EXPECT_NEAR(last[0].x, 0.0f, 1e-4);
  // A scene narrower than the logo puts its left edge left of the picture.
  EXPECT_FLOAT_EQ(LogoQuad(152, 10)[0].x, -104.0f);
}

struct OverlayCase {
  std::uint32_t step;
  std::vector<std::string> calls;
};

// At step 390 the logo's calls are still issued for a quad that covers nothing; at 391 not even an
// empty scene is opened.
TEST(OpeningOverlay, BarWhileStep300LogoWhile390ThenNothing) {
  const std::vector<std::string> alphaBlend = {"SetRenderState 27 1",        "SetRenderState 19 5",
                                               "SetRenderState 20 6",        "SetTextureStageState 0 4 4",
                                               "SetTextureStageState 0 5 2", "SetTextureStageState 0 6 0"};
  // Each quad sets the blend state itself, so the logo needs nothing from the bar when it is drawn
  // alone.
  std::vector<std::string> logo = alphaBlend;
  logo.push_back("SetTexture 0 Logo");
  logo.push_back("DrawPrimitive 5 452 4 0");
  std::vector<std::string> withBar = {"BeginScene"};
  withBar.insert(withBar.end(), alphaBlend.begin(), alphaBlend.end());
  withBar.push_back("SetTexture 0 none");
  withBar.push_back("DrawPrimitive 5 452 4 0");
  withBar.insert(withBar.end(), logo.begin(), logo.end());
  withBar.push_back("EndScene");
  std::vector<std::string> logoOnly = {"BeginScene"};
  logoOnly.insert(logoOnly.end(), logo.begin(), logo.end());
  logoOnly.push_back("EndScene");

  const OverlayCase cases[] = {{1, withBar}, {300, withBar}, {301, logoOnly}, {390, logoOnly}, {391, {}},
                               {0xFFFFFFFFu, {}}};
  for (const OverlayCase& c : cases) {
    FakeGraphicsDevice device;
    OverlayQuad quad{};
    DrawOpeningOverlay(device, quad, {800, 600}, c.step, 30, 1);
    EXPECT_EQ(device.calls, c.calls) << "step " << c.step;
  }
}

// Zero frame time still gives two draws, bar then logo.
TEST(OpeningOverlay, FirstFrameDrawsAnEmptyBar) {
  FakeGraphicsDevice device;
  OverlayQuad quad{};
  DrawOpeningOverlay(device, quad, {800, 600}, 1, 0, 1);
  ASSERT_EQ(device.draws.size(), 2u);
  EXPECT_EQ(device.draws[0].vertices[1].x, 0.0f);
  EXPECT_EQ(device.draws[0].vertices[0].diffuse, 0x800000F0u);
}

}  // namespace
