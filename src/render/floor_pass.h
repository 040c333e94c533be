#pragma once
#include <array>
#include <cstdint>

#include "platform/screen_vertex.h"
#include "render/projection.h"
#include "render/sprite_batch.h"
#include "sim/runners.h"

class GraphicsDevice;

// The constants that tell the two floor styles apart.
struct FloorStyle {
  float tileSize;
  float firstValue;  // of both tile loops
  float loopEnd;     // the loops run while below it
  float ambient;
  float verticalTerm;
  bool squareRootFalloff;  // style 0: √(dx² + h² + dz²) / 500; style 1: (dx² + h² + dz²) / 10 000 000
};

inline constexpr FloorStyle kFloorStyles[2] = {
    {4000.0f, -38000.0f, 42000.0f, 0.5f, 2000.0f, true},
    {2000.0f, -39000.0f, 41000.0f, 0.1f, 1000.0f, false},
};

using GlowBatch = SpriteBatch<kRunnerSlots>;
using FloorTile = std::array<ScreenVertex, 4>;

// The light colour of the corners of the tile whose far corner is (a, b),
// from the ambient and every live runner, packed with alpha 127.
std::array<std::uint32_t, 4> LightTileCorners(const FloorStyle& style, const RunnerPool& runners, float a, float b);

// Projects the tile's corners into x, y and rhw; false when the tile lies
// wholly behind the eye (every rhw below 0 or not comparable).
bool ProjectTile(FloorTile& tile, const Matrix4& vp, ScreenSize screen, const FloorStyle& style, float a, float b);

// A runner's glow colour: brightness as alpha, channels as bytes.
std::uint32_t GlowColour(const Runner& runner);

// Fills the batch with one quad per live, visible runner, in slot order.
void BatchGlows(GlowBatch& batch, const RunnerPool& runners, const Matrix4& vp, ScreenSize screen, float mirrorSign);

struct FloorPassBuffers {
  FloorTile tile{};
  GlowBatch glows;
};

// The floor (only when mirrorSign is exactly +1), lit by the runners, laid
// half-transparent tile by tile; then the runners' additive glows.
void DrawFloorAndGlows(GraphicsDevice& device, FloorPassBuffers& buffers, const RunnerPool& runners,
                       const Matrix4& view, const Matrix4& projection, ScreenSize screen, int style, float mirrorSign);
