/*
 * Writes the vertices and indices of one screen-aligned square, which AppendSpriteQuad places at
 * the end of a batch.
 */
#include "render/sprite_batch.h"

// The corners share one depth and rhw, so the square faces the screen; the last two values run
// from 0 to 1 across the texture.
void WriteSpriteCorners(ScreenVertex* corners, float x, float y, float halfSize, float rhw, std::uint32_t colour) {
  const auto left = static_cast<float>(static_cast<double>(x) - halfSize);
  const auto right = static_cast<float>(static_cast<double>(x) + halfSize);
  const auto top = static_cast<float>(static_cast<double>(y) - halfSize);
  const auto bottom = static_cast<float>(static_cast<double>(y) + halfSize);
  corners[0] = {left, top, 1.0f, rhw, colour, 0u, 0.0f, 0.0f};
  corners[1] = {right, top, 1.0f, rhw, colour, 0u, 1.0f, 0.0f};
  corners[2] = {left, bottom, 1.0f, rhw, colour, 0u, 0.0f, 1.0f};
  corners[3] = {right, bottom, 1.0f, rhw, colour, 0u, 1.0f, 1.0f};
}

// For first = 4 the indices are 4, 5, 6 and 6, 5, 7. With 16-bit indices, first may be at most
// 65532.
void WriteQuadIndices(std::uint16_t* indices, std::uint32_t first) {
  const auto b = static_cast<std::uint16_t>(first);
  indices[0] = b;
  indices[1] = static_cast<std::uint16_t>(b + 1);
  indices[2] = static_cast<std::uint16_t>(b + 2);
  indices[3] = static_cast<std::uint16_t>(b + 2);
  indices[4] = static_cast<std::uint16_t>(b + 1);
  indices[5] = static_cast<std::uint16_t>(b + 3);
}
