/*
 * Draws the sparks as glowing squares, once upright or once mirrored per call. Each live spark is
 * mirrored, tested for depth, projected and appended to a batch, which then goes out in a single
 * draw.
 */
#include "render/spark_pass.h"

#include "platform/graphics_device.h"
#include "render/blend_presets.h"

std::uint32_t SparkColour(const Spark& spark, bool reflected) {
  const std::uint32_t rgb = static_cast<std::uint32_t>(spark.r) << 16 | static_cast<std::uint32_t>(spark.g) << 8 |
                            static_cast<std::uint32_t>(spark.b);
  // Halving comes before the cap, so a brightness of 400 gives 200 when reflected, not 127; 600
  // gives 255 in both passes.
  std::int32_t alpha = reflected ? spark.brightness / 2 : spark.brightness;
  if (alpha > 255) alpha = 255;
  return static_cast<std::uint32_t>(alpha) * 0x01000000u + rgb;
}

void BatchSparks(SparkBatch& batch, const SparkPool& sparks, const Matrix4& vp, ScreenSize screen, float mirrorSign) {
  const bool reflected = mirrorSign == -1.0f;
  batch.Clear();
  for (const Spark& spark : sparks.slots) {
    // A lift of -1 or less marks a slot without a live spark.
    if (spark.lift <= -1) continue;
    const auto y = static_cast<float>(static_cast<double>(spark.y) * mirrorSign);
    // The depth test must precede ProjectPoint, which divides by w; passing it means w is at least
    // 1000.
    if (!SpriteVisible(ProjectedDepth(vp, spark.x, y, spark.z))) continue;
    const ProjectedPoint point = ProjectPoint(vp, screen, spark.x, y, spark.z);
    AppendSpriteQuad(batch, point.x, point.y, SpriteHalfSize(point.w, kSparkScale, screen.height), point.rhw,
                     SparkColour(spark, reflected));
  }
}

void DrawSparks(GraphicsDevice& device, SparkBatch& batch, const SparkPool& sparks, const Matrix4& view,
                const Matrix4& projection, ScreenSize screen, float mirrorSign) {
  BatchSparks(batch, sparks, ViewProjectionMatrix(view, projection), screen, mirrorSign);
  device.BeginScene();
  // Blend and texture are set here, so the pass does not depend on what an earlier one left
  // behind.
  SetAdditiveBlend(device);
  device.SetTexture(0, DeviceSurface::GlowTexture);
  device.DrawIndexedPrimitive(PrimitiveType::TriangleList, kScreenVertexFormat, batch.vertices.data(),
                              batch.vertexCount, batch.indices.data(), batch.indexCount, 0);
  device.EndScene();
}
