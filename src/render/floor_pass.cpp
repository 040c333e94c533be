#include "render/floor_pass.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/graphics_device.h"
#include "render/blend_presets.h"

namespace {

std::uint32_t ChannelByte(float channel) {
  const float clamped = channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel);
  return static_cast<std::uint32_t>(255.0 * clamped);
}

// What a corner's distance (or squared distance) to a runner is divided by.
double FalloffDivisor(const FloorStyle& style) { return style.squareRootFalloff ? 500.0 : 10000000.0; }

#if !defined(__SSE2__)
float Distance(const FloorStyle& style, float dx, float dz) {
  const double h = style.verticalTerm;
  const double sum = static_cast<double>(dx) * dx + h * h + static_cast<double>(dz) * dz;
  return static_cast<float>((style.squareRootFalloff ? std::sqrt(sum) : sum) / FalloffDivisor(style));
}

float AddLight(float channel, float colour, float distance) {
  return static_cast<float>(static_cast<double>(channel) + static_cast<double>(colour) / distance);
}
#endif

}  // namespace

std::array<std::uint32_t, 4> LightTileCorners(const FloorStyle& style, const RunnerPool& runners, float a, float b) {
  const double half = style.tileSize / 2.0;
  const auto centreX = static_cast<float>(a - half);
  const auto centreZ = static_cast<float>(b - half);
  const double offsets[4][2] = {{half, half}, {-half, half}, {half, -half}, {-half, -half}};
  float light[4][3];
#if defined(__SSE2__)
  // Corners 0 and 1, then 2 and 3, side by side in the lanes: each lane does
  // the operations of the plain loop below, in its order, with its roundings
  // to float. The divider is the cost, and it takes two lanes at once.
  const double h = style.verticalTerm;
  const __m128d offsetX = _mm_setr_pd(offsets[0][0], offsets[1][0]);
  const __m128d offsetZ[2] = {_mm_set1_pd(offsets[0][1]), _mm_set1_pd(offsets[2][1])};
  const __m128d heightTerm = _mm_set1_pd(h * h);
  const __m128d divisor = _mm_set1_pd(FalloffDivisor(style));
  auto toFloat = [](__m128d x) { return _mm_cvtps_pd(_mm_cvtpd_ps(x)); };
  __m128d lanes[2][3];
  for (int pair = 0; pair < 2; ++pair) {
    for (int c = 0; c < 3; ++c) lanes[pair][c] = _mm_set1_pd(style.ambient);
  }
  for (const Runner& runner : runners.slots) {
    if (runner.state == -1) continue;
    const __m128d fromX = _mm_set1_pd(static_cast<double>(runner.x) - centreX);
    const __m128d fromZ = _mm_set1_pd(static_cast<double>(runner.z) - centreZ);
    const __m128d colours[3] = {_mm_set1_pd(runner.r), _mm_set1_pd(runner.g), _mm_set1_pd(runner.b)};
    for (int pair = 0; pair < 2; ++pair) {
      const __m128d dx = toFloat(_mm_add_pd(fromX, offsetX));
      const __m128d dz = toFloat(_mm_add_pd(fromZ, offsetZ[pair]));
      const __m128d sum = _mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), heightTerm), _mm_mul_pd(dz, dz));
      const __m128d d = toFloat(_mm_div_pd(style.squareRootFalloff ? _mm_sqrt_pd(sum) : sum, divisor));
      for (int c = 0; c < 3; ++c) lanes[pair][c] = toFloat(_mm_add_pd(lanes[pair][c], _mm_div_pd(colours[c], d)));
    }
  }
  for (int pair = 0; pair < 2; ++pair) {
    for (int c = 0; c < 3; ++c) {
      double both[2];
      _mm_storeu_pd(both, lanes[pair][c]);
      const auto corner = static_cast<std::size_t>(pair) * 2;
      light[corner][c] = static_cast<float>(both[0]);
      light[corner + 1][c] = static_cast<float>(both[1]);
    }
  }
#else
  for (auto& corner : light) corner[0] = corner[1] = corner[2] = style.ambient;
  for (const Runner& runner : runners.slots) {
    if (runner.state == -1) continue;
    for (int corner = 0; corner < 4; ++corner) {
      const auto dx = static_cast<float>(static_cast<double>(runner.x) - centreX + offsets[corner][0]);
      const auto dz = static_cast<float>(static_cast<double>(runner.z) - centreZ + offsets[corner][1]);
      const float d = Distance(style, dx, dz);
      light[corner][0] = AddLight(light[corner][0], runner.r, d);
      light[corner][1] = AddLight(light[corner][1], runner.g, d);
      light[corner][2] = AddLight(light[corner][2], runner.b, d);
    }
  }
#endif

  std::array<std::uint32_t, 4> packed{};
  for (int corner = 0; corner < 4; ++corner) {
    packed[corner] = 127u * 0x01000000u + ChannelByte(light[corner][0]) * 65536u +
                     ChannelByte(light[corner][1]) * 256u + ChannelByte(light[corner][2]);
  }
  return packed;
}

bool ProjectTile(FloorTile& tile, const Matrix4& vp, ScreenSize screen, const FloorStyle& style, float a, float b) {
  const auto lowX = static_cast<float>(static_cast<double>(a) - style.tileSize);
  const auto lowZ = static_cast<float>(static_cast<double>(b) - style.tileSize);
  const float corners[4][2] = {{lowX, lowZ}, {a, lowZ}, {lowX, b}, {a, b}};
  bool anyInFront = false;
  for (int corner = 0; corner < 4; ++corner) {
    const ProjectedPoint point = ProjectPoint(vp, screen, corners[corner][0], 0.0f, corners[corner][1]);
    tile[corner].x = point.x;
    tile[corner].y = point.y;
    tile[corner].rhw = point.rhw;
    anyInFront = anyInFront || point.rhw >= 0.0f;
  }
  return anyInFront;
}

std::uint32_t GlowColour(const Runner& runner) {
  const std::int32_t alpha = runner.brightness < 0 ? 0 : (runner.brightness > 255 ? 255 : runner.brightness);
  return static_cast<std::uint32_t>(alpha) * 0x01000000u + ChannelByte(runner.r) * 65536u +
         ChannelByte(runner.g) * 256u + ChannelByte(runner.b);
}

void BatchGlows(GlowBatch& batch, const RunnerPool& runners, const Matrix4& vp, ScreenSize screen, float mirrorSign) {
  batch.Clear();
  for (const Runner& runner : runners.slots) {
    if (runner.state <= -1) continue;
    const auto y = static_cast<float>(static_cast<double>(runner.y) * mirrorSign);
    if (!SpriteVisible(ProjectedDepth(vp, runner.x, y, runner.z))) continue;
    const ProjectedPoint point = ProjectPoint(vp, screen, runner.x, y, runner.z);
    AppendSpriteQuad(batch, point.x, point.y, SpriteHalfSize(point.w, kGlowScale, screen.height), point.rhw,
                     GlowColour(runner));
  }
}

namespace {

void DrawFloor(GraphicsDevice& device, FloorTile& tile, const RunnerPool& runners, const Matrix4& vp,
               ScreenSize screen, const FloorStyle& style) {
  device.BeginScene();
  device.SetTexture(0, DeviceSurface::NoiseTexture);
  device.SetTextureStageState(0, TextureStageState::MagFilter, d3d::kMagLinear);
  device.SetTextureStageState(0, TextureStageState::MinFilter, d3d::kMinLinear);
  for (float a = style.firstValue; a < style.loopEnd; a += style.tileSize) {
    for (float b = style.firstValue; b < style.loopEnd; b += style.tileSize) {
      if (!ProjectTile(tile, vp, screen, style, a, b)) continue;
      const std::array<std::uint32_t, 4> colours = LightTileCorners(style, runners, a, b);
      for (int corner = 0; corner < 4; ++corner) tile[corner].diffuse = colours[corner];
      SetAlphaBlend(device);
      device.DrawPrimitive(PrimitiveType::TriangleStrip, kScreenVertexFormat, tile.data(), 4, 0);
    }
  }
  device.EndScene();
}

void DrawGlows(GraphicsDevice& device, GlowBatch& batch, const RunnerPool& runners, const Matrix4& vp,
               ScreenSize screen, float mirrorSign) {
  device.SetTextureStageState(0, TextureStageState::MagFilter, d3d::kMagPoint);
  device.SetTextureStageState(0, TextureStageState::MinFilter, d3d::kMinPoint);
  BatchGlows(batch, runners, vp, screen, mirrorSign);
  device.BeginScene();
  device.SetTexture(0, DeviceSurface::GlowTexture);
  SetAdditiveBlend(device);
  device.DrawIndexedPrimitive(PrimitiveType::TriangleList, kScreenVertexFormat, batch.vertices.data(),
                              batch.vertexCount, batch.indices.data(), batch.indexCount, 0);
  device.EndScene();
}

}  // namespace

void DrawFloorAndGlows(GraphicsDevice& device, FloorPassBuffers& buffers, const RunnerPool& runners,
                       const Matrix4& view, const Matrix4& projection, ScreenSize screen, int style, float mirrorSign) {
  const Matrix4 vp = ViewProjectionMatrix(view, projection);
  const float corners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
  for (int corner = 0; corner < 4; ++corner) {
    buffers.tile[corner].u = corners[corner][0];
    buffers.tile[corner].v = corners[corner][1];
    buffers.tile[corner].z = 1.0f;
    buffers.tile[corner].specular = 0u;
  }
  if (mirrorSign == 1.0f) DrawFloor(device, buffers.tile, runners, vp, screen, kFloorStyles[style == 1 ? 1 : 0]);
  DrawGlows(device, buffers.glows, runners, vp, screen, mirrorSign);
}
