#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/screen_vertex.h"

// Screen-aligned quads collected for one indexed triangle-list draw. The
// capacity covers a whole pool, so appending never needs a test.
template <std::size_t Quads>
struct SpriteBatch {
  static constexpr std::size_t kQuads = Quads;
  std::array<ScreenVertex, 4 * Quads> vertices{};
  std::array<std::uint16_t, 6 * Quads> indices{};
  std::uint32_t vertexCount = 0;
  std::uint32_t indexCount = 0;

  void Clear() {
    vertexCount = 0;
    indexCount = 0;
  }
};

// The four corners of one quad, top-left, top-right, bottom-left, bottom-right.
void WriteSpriteCorners(ScreenVertex* corners, float x, float y, float halfSize, float rhw, std::uint32_t colour);
// The six indices of the quad whose first vertex is `first`: two clockwise triangles.
void WriteQuadIndices(std::uint16_t* indices, std::uint32_t first);

template <std::size_t Quads>
void AppendSpriteQuad(SpriteBatch<Quads>& batch, float x, float y, float halfSize, float rhw, std::uint32_t colour) {
  WriteSpriteCorners(&batch.vertices[batch.vertexCount], x, y, halfSize, rhw, colour);
  WriteQuadIndices(&batch.indices[batch.indexCount], batch.vertexCount);
  batch.vertexCount += 4;
  batch.indexCount += 6;
}
