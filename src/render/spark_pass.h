#pragma once
#include <cstdint>

#include "render/projection.h"
#include "render/sprite_batch.h"
#include "sim/sparks.h"

class GraphicsDevice;

using SparkBatch = SpriteBatch<kSparkSlots>;

// A spark's vertex colour: its bytes, with its brightness as alpha, halved
// (truncated) in the reflected pass.
std::uint32_t SparkColour(const Spark& spark, bool reflected);

// Fills the batch with one quad per live, visible spark, in slot order.
void BatchSparks(SparkBatch& batch, const SparkPool& sparks, const Matrix4& vp, ScreenSize screen, float mirrorSign);

// The spark pass: every live spark as an additive glow, in one indexed draw
// inside a scene of its own.
void DrawSparks(GraphicsDevice& device, SparkBatch& batch, const SparkPool& sparks, const Matrix4& view,
                const Matrix4& projection, ScreenSize screen, float mirrorSign);
