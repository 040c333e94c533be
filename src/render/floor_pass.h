#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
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

// A grid point of the floor: where it lands on the screen, and its light
// from the ambient and every live runner, packed with alpha 127.
struct FloorPoint {
  float x;
  float y;
  float rhw;
  std::uint32_t light;
};

// The grid points on a line of constant x: z = firstValue − tileSize, then the tile loop's values.
constexpr std::size_t FloorLinePoints(const FloorStyle& style) {
  return static_cast<std::size_t>((style.loopEnd - style.firstValue) / style.tileSize) + 1;
}
inline constexpr std::size_t kFloorLineCapacity =
    std::max(FloorLinePoints(kFloorStyles[0]), FloorLinePoints(kFloorStyles[1]));
using FloorLine = std::array<FloorPoint, kFloorLineCapacity>;

// Projects and lights the style's grid points on the line at x, once for
// all the tiles they are corners of.
void FillFloorLine(FloorLine& line, const FloorStyle& style, const RunnerPool& runners, const Matrix4& vp,
                   ScreenSize screen, float x);

// The light of the point (x, z), packed: the plain loop over the runners that
// FillFloorLine's lanes do two points at a time.
std::uint32_t PointLight(const FloorStyle& style, const RunnerPool& runners, float x, float z);

// A runner's glow colour: brightness as alpha, channels as bytes.
std::uint32_t GlowColour(const Runner& runner);

// Fills the batch with one quad per live, visible runner, in slot order.
void BatchGlows(GlowBatch& batch, const RunnerPool& runners, const Matrix4& vp, ScreenSize screen, float mirrorSign);

struct FloorPassBuffers {
  FloorTile tile{};
  std::array<FloorLine, 2> lines{};  // on either side of a row of tiles
  GlowBatch glows;
};

// The floor (only when mirrorSign is exactly +1), lit by the runners, laid
// half-transparent tile by tile; then the runners' additive glows.
void DrawFloorAndGlows(GraphicsDevice& device, FloorPassBuffers& buffers, const RunnerPool& runners,
                       const Matrix4& view, const Matrix4& projection, ScreenSize screen, int style, float mirrorSign);
