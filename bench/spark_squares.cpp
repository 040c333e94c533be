/*
 * Lays out a scene's sparks as vertices and reduces them to one entry for each square that covers
 * pixels of the frame. The summed areas count a pixel once for every square over it.
 */
#include "spark_squares.h"

#include <memory>

#include "render/spark_pass.h"

std::vector<SparkSquare> SparkSquares(const Scene& scene, FrameSize size, float mirrorSign) {
  auto batch = std::make_unique<SparkBatch>();
  BatchSparks(*batch, scene.sparks, ViewProjectionMatrix(scene.viewMatrix, scene.projectionMatrix),
              {size.width, size.height}, mirrorSign);
  std::vector<SparkSquare> squares;
  // Four vertices make one square: the first is its top left corner, the fourth its bottom right.
  for (std::uint32_t first = 0; first < batch->vertexCount; first += 4) {
    const ScreenVertex& topLeft = batch->vertices[first];
    const ScreenVertex& bottomRight = batch->vertices[first + 3];
    const PixelRect pixels = CoveredPixels(topLeft, bottomRight, size.width, size.height);
    if (pixels.Empty()) continue;
    squares.push_back({pixels, topLeft.x, topLeft.y, bottomRight.x - topLeft.x, topLeft.diffuse});
  }
  return squares;
}

std::int64_t BlendedPixels(const std::vector<SparkSquare>& squares) {
  std::int64_t pixels = 0;
  for (const SparkSquare& square : squares) pixels += square.pixels.Area();
  return pixels;
}
