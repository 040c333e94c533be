#pragma once
#include <cstdint>

#include "sim/matrix.h"

// The product view × projection, element by element, for row vectors.
Matrix4 ViewProjectionMatrix(const Matrix4& view, const Matrix4& projection);

struct ScreenSize {
  std::int32_t width;
  std::int32_t height;
};

struct ProjectedPoint {
  float w;
  float x;  // pixels from the left
  float y;  // pixels from the top
  float rhw;
};

// Both axes are scaled by half the scene height, centred on the scene.
// Divides by w without a test.
ProjectedPoint ProjectPoint(const Matrix4& vp, ScreenSize screen, float x, float y, float z);

// The depth alone, for the sprite test before the division.
float ProjectedDepth(const Matrix4& vp, float x, float y, float z);

// A sprite is drawn only at a depth of 1000 or more; NaN fails the test.
inline bool SpriteVisible(float w) { return w >= 1000.0f; }

// Half-size in pixels of a sprite at depth w: 128 / (w × scale) × (height / 2).
inline constexpr float kSparkScale = 0.125f;
inline constexpr float kGlowScale = 0.0625f;
float SpriteHalfSize(float w, float scale, std::int32_t sceneHeight);
