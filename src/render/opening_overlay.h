#pragma once
#include <array>
#include <cstdint>

#include "platform/screen_vertex.h"
#include "render/projection.h"

class GraphicsDevice;

using OverlayQuad = std::array<ScreenVertex, 4>;

inline constexpr std::uint32_t kBarLastStep = 300;
inline constexpr std::uint32_t kLogoLastStep = 390;

// The timing bar's colour: blue up to 25 × F ms, green up to 35 × F, red above.
std::uint32_t TimingBarColour(std::uint32_t frameTimeMs, std::uint32_t stepsPerFrame);
// Its length in pixels: half the width for a frame on time, all of it for twice that.
float TimingBarLength(std::int32_t sceneWidth, std::uint32_t frameTimeMs, std::uint32_t stepsPerFrame);
OverlayQuad TimingBarQuad(ScreenSize screen, std::uint32_t frameTimeMs, std::uint32_t stepsPerFrame);

// The logo's shape factor: 1 up to step 300, then shrinking to 0 at 390.
float LogoShape(std::uint32_t stepCount);
std::uint32_t LogoColour(std::uint32_t stepCount);
OverlayQuad LogoQuad(std::int32_t sceneWidth, std::uint32_t stepCount);

// The timing bar and the logo, while the opening lasts, in a scene of their own.
void DrawOpeningOverlay(GraphicsDevice& device, OverlayQuad& quad, ScreenSize screen, std::uint32_t stepCount,
                        std::uint32_t frameTimeMs, std::uint32_t stepsPerFrame);
