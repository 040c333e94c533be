/*
 * Draws the opening's timing bar along the bottom edge and the logo in the top right corner. Up to
 * kBarLastStep both are shown; after it the logo alone stretches and flattens until kLogoLastStep.
 * Both are built in turn in the caller's one quad.
 */
#include "render/opening_overlay.h"

#include "platform/graphics_device.h"
#include "render/blend_presets.h"

namespace {

constexpr float kInverse60 = static_cast<float>(1.0 / 60.0);  // 0.016666668
constexpr float kInverse90 = static_cast<float>(1.0 / 90.0);  // 0.011111111

ScreenVertex OverlayVertex(float x, float y, std::uint32_t colour, float u, float v) {
  return {x, y, 1.0f, 1.0f, colour, 0u, u, v};
}

void DrawQuad(GraphicsDevice& device, const OverlayQuad& quad) {
  device.DrawPrimitive(PrimitiveType::TriangleStrip, kScreenVertexFormat, quad.data(), 4, 0);
}

}  // namespace

// The limits grow with the steps per frame: at 2 steps, red starts above 70 ms and green above 50
// ms, with blue below. All are half-transparent.
std::uint32_t TimingBarColour(std::uint32_t frameTimeMs, std::uint32_t stepsPerFrame) {
  if (frameTimeMs > 35u * stepsPerFrame) return 0x80F00000u;
  if (frameTimeMs > 25u * stepsPerFrame) return 0x8000F000u;
  return 0x800000F0u;
}

// The full width stands for 60 ms per step: 30 ms at 1 step on a 640 wide scene gives 320. Longer
// times run past the right edge, and stepsPerFrame must not be zero.
float TimingBarLength(std::int32_t sceneWidth, std::uint32_t frameTimeMs, std::uint32_t stepsPerFrame) {
  const double widthTimesTime = static_cast<double>(sceneWidth) * frameTimeMs;
  return static_cast<float>(widthTimesTime * kInverse60 / stepsPerFrame);
}

OverlayQuad TimingBarQuad(ScreenSize screen, std::uint32_t frameTimeMs, std::uint32_t stepsPerFrame) {
  const std::uint32_t colour = TimingBarColour(frameTimeMs, stepsPerFrame);
  const float length = TimingBarLength(screen.width, frameTimeMs, stepsPerFrame);
  const auto top = static_cast<float>(screen.height - 20);
  const auto bottom = static_cast<float>(screen.height);
  return {OverlayVertex(0.0f, top, colour, 0.0f, 0.0f), OverlayVertex(length, top, colour, 1.0f, 0.0f),
          OverlayVertex(0.0f, bottom, colour, 0.0f, 1.0f), OverlayVertex(length, bottom, colour, 1.0f, 1.0f)};
}

// Falls by 1/90 per step after the bar's last one: 0.5 after 45 steps, and about 0 after 90.
float LogoShape(std::uint32_t stepCount) {
  if (stepCount <= kBarLastStep) return 1.0f;
  return static_cast<float>(1.0 - static_cast<double>(stepCount - kBarLastStep) * kInverse90);
}

std::uint32_t LogoColour(std::uint32_t stepCount) {
  if (stepCount <= kBarLastStep) return 0x80FFFFFFu;
  // Alpha rises from 128 by one per step, so 45 steps on it is 173. It fits its byte for up to 127
  // steps.
  return (stepCount - kBarLastStep + 128u) * 0x01000000u + 0x00FFFFFFu;
}

OverlayQuad LogoQuad(std::int32_t sceneWidth, std::uint32_t stepCount) {
  const double shape = LogoShape(stepCount);
  const std::uint32_t colour = LogoColour(stepCount);
  // The right edge stays put while the left one moves out to 0 and the height shrinks: at width
  // 640 and shape 0.5, left is 192 and bottom 64.
  const auto left = static_cast<float>((sceneWidth - 256) * shape);
  const auto right = static_cast<float>(sceneWidth);
  const auto bottom = static_cast<float>(128 * shape);
  return {OverlayVertex(left, 0.0f, colour, 0.0f, 0.0f), OverlayVertex(right, 0.0f, colour, 1.0f, 0.0f),
          OverlayVertex(left, bottom, colour, 0.0f, 0.5f), OverlayVertex(right, bottom, colour, 1.0f, 0.5f)};
}

void DrawOpeningOverlay(GraphicsDevice& device, OverlayQuad& quad, ScreenSize screen, std::uint32_t stepCount,
                        std::uint32_t frameTimeMs, std::uint32_t stepsPerFrame) {
  if (stepCount > kLogoLastStep) return;
  device.BeginScene();
  if (stepCount <= kBarLastStep) {
    SetAlphaBlend(device);
    // Without a texture the bar shows its plain vertex colour; the logo sets its own texture
    // below.
    device.SetTexture(0, std::nullopt);
    quad = TimingBarQuad(screen, frameTimeMs, stepsPerFrame);
    DrawQuad(device, quad);
  }
  quad = LogoQuad(screen.width, stepCount);
  SetAlphaBlend(device);
  device.SetTexture(0, DeviceSurface::LogoTexture);
  DrawQuad(device, quad);
  device.EndScene();
}
