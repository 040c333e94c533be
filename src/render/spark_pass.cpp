/*
 * Turns the live sparks into one batch of additive quads and draws it with a single call. No
 * texture filters are set here, so the sparks are drawn with whichever ones the device was last
 * given.
 */
#include "render/spark_pass.h"

#include "platform/graphics_device.h"
#include "render/blend_presets.h"
#include "render/point_sprites.h"

std::uint32_t SparkColour(const Spark& spark, bool reflected) {
  const std::uint32_t rgb = static_cast<std::uint32_t>(spark.r) << 16 | static_cast<std::uint32_t>(spark.g) << 8 |
                            static_cast<std::uint32_t>(spark.b);
  // Halving comes before the cap: brightness 400 gives 255 directly and 200 reflected, while 600
  // gives 255 in both passes.
  std::int32_t alpha = reflected ? spark.brightness / 2 : spark.brightness;
  if (alpha > 255) alpha = 255;
  return static_cast<std::uint32_t>(alpha) * 0x01000000u + rgb;
}

void BatchSparks(SparkBatch& batch, const SparkPool& sparks, const Matrix4& vp, ScreenSize screen, float mirrorSign) {
  // Only a sign of exactly −1 counts as the reflected pass; with another value the sparks keep
  // their full brightness.
  const bool reflected = mirrorSign == -1.0f;
  BatchPointSprites(
      batch, sparks.slots, [](const Spark& spark) { return spark.lift > -1; },
      [reflected](const Spark& spark) { return SparkColour(spark, reflected); }, kSparkScale, vp, screen, mirrorSign);
}

void DrawSparks(GraphicsDevice& device, SparkBatch& batch, const SparkPool& sparks, const Matrix4& view,
                const Matrix4& projection, ScreenSize screen, float mirrorSign) {
  BatchSparks(batch, sparks, ViewProjectionMatrix(view, projection), screen, mirrorSign);
  device.BeginScene();
  SetAdditiveBlend(device);
  device.SetTexture(0, DeviceSurface::GlowTexture);
  device.DrawIndexedPrimitive(PrimitiveType::TriangleList, kScreenVertexFormat, batch.vertices.data(),
                              batch.vertexCount, batch.indices.data(), batch.indexCount, 0);
  device.EndScene();
}
