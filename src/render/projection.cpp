/*
 * Turns world positions into screen pixels and depths into sprite sizes. The view and projection
 * matrices are multiplied once, and points then go through the product as row vectors. Callers
 * test the depth first, because the projection divides by it.
 */
#include "render/projection.h"

Matrix4 ViewProjectionMatrix(const Matrix4& view, const Matrix4& projection) {
  Matrix4 product;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(view.m[r][k]) * projection.m[k][c];
      product.m[r][c] = static_cast<float>(sum);
    }
  }
  return product;
}

namespace {

// One component of (x, y, z, 1) × vp, summed in double and rounded to float once at the end.
float Column(const Matrix4& vp, int column, float x, float y, float z) {
  const auto& m = vp.m;
  return static_cast<float>(static_cast<double>(x) * m[0][column] + static_cast<double>(y) * m[1][column] +
                            static_cast<double>(z) * m[2][column] + m[3][column]);
}

}  // namespace

float ProjectedDepth(const Matrix4& vp, float x, float y, float z) { return Column(vp, 3, x, y, z); }

ProjectedPoint ProjectPoint(const Matrix4& vp, ScreenSize screen, float x, float y, float z) {
  const float w = ProjectedDepth(vp, x, y, z);
  const auto sx = static_cast<float>(static_cast<double>(Column(vp, 0, x, y, z)) / w);
  const auto sy = static_cast<float>(static_cast<double>(Column(vp, 1, x, y, z)) / w);
  // Integer halves: an odd size puts the centre on the pixel edge to its upper left.
  const double halfHeight = screen.height / 2;
  const double halfWidth = screen.width / 2;
  // In a 640 × 480 scene, x / w = 1 lands at 1 × 240 + 320 = 560. Using the half height for both
  // axes keeps squares square.
  return {w, static_cast<float>(sx * halfHeight + halfWidth), static_cast<float>(sy * halfHeight + halfHeight),
          static_cast<float>(1.0 / w)};
}

// At depth 1000 in a scene 480 high, a spark gets 128 / 125 × 240 = 245.76 pixels; a smaller scale
// gives a larger sprite.
float SpriteHalfSize(float w, float scale, std::int32_t sceneHeight) {
  return static_cast<float>(128.0 / (static_cast<double>(w) * scale) * (sceneHeight / 2));
}
