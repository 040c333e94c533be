/*
 * Draws the floor as a grid of textured tiles lit by the runners, then the runners' glows over it
 * in one indexed batch. DrawFloor walks the grid row by row, keeping two lines of projected and
 * lit points in the caller's buffers and copying each tile's corners from them. PointLight and the
 * paired lanes of LightLine have to give the same colours, so a change to the arithmetic of one
 * belongs in the other too.
 */
#include "render/floor_pass.h"

#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/graphics_device.h"
#include "render/blend_presets.h"
#include "render/point_sprites.h"

namespace {

// Clamps first, then truncates rather than rounds: 0.5 gives 127 and 1.7 gives 255, so a bright
// sum cannot spill into the neighbouring channel of the packed colour.
std::uint32_t ChannelByte(float channel) {
  const float clamped = channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel);
  return static_cast<std::uint32_t>(255.0 * clamped);
}

// What a corner's distance (or squared distance) to a runner is divided by.
double FalloffDivisor(const FloorStyle& style) { return style.squareRootFalloff ? 500.0 : 10000000.0; }

// The vertical term keeps the result above zero, so AddLight has a divisor even where dx and dz
// are 0: there style 0 gives √(2000²) / 500 = 4 and style 1 gives 1000² / 10 000 000 = 0.1.
float Distance(const FloorStyle& style, float dx, float dz) {
  const double h = style.verticalTerm;
  const double sum = static_cast<double>(dx) * dx + h * h + static_cast<double>(dz) * dz;
  return static_cast<float>((style.squareRootFalloff ? std::sqrt(sum) : sum) / FalloffDivisor(style));
}

// Divides and adds in double, then rounds to float once per runner, so the last bits of a sum
// depend on the slot order.
float AddLight(float channel, float colour, float distance) {
  return static_cast<float>(static_cast<double>(channel) + static_cast<double>(colour) / distance);
}

// With no live runner, style 0's ambient of 0.5 packs to 0x7F7F7F7F.
std::uint32_t PackLight(const float light[3]) {
  return 127u * 0x01000000u + ChannelByte(light[0]) * 65536u + ChannelByte(light[1]) * 256u + ChannelByte(light[2]);
}

}  // namespace

std::uint32_t PointLight(const FloorStyle& style, const RunnerPool& runners, float x, float z) {
  float light[3] = {style.ambient, style.ambient, style.ambient};
  for (const Runner& runner : runners.slots) {
    if (runner.state == -1) continue;
    const auto dx = static_cast<float>(static_cast<double>(runner.x) - x);
    const auto dz = static_cast<float>(static_cast<double>(runner.z) - z);
    const float d = Distance(style, dx, dz);
    light[0] = AddLight(light[0], runner.r, d);
    light[1] = AddLight(light[1], runner.g, d);
    light[2] = AddLight(light[2], runner.b, d);
  }
  return PackLight(light);
}

namespace {

// The light of every point of the line, in the sums a tile's corner had when
// each tile lit its own: the grid's coordinates are exact, and runner −
// coordinate rounds to the same float however a tile's centre and offset
// split the coordinate, so dx and dz are the floats every tile had.
void LightLine(FloorLine& line, const float* zs, std::size_t count, const FloorStyle& style, const RunnerPool& runners,
               float x) {
  std::size_t first = 0;
#if defined(__SSE2__)
  // Two points side by side in the lanes: each lane does the operations of
  // PointLight, in its order, with its roundings to float. The divider is
  // the cost, and it takes two lanes at once.
  const double h = style.verticalTerm;
  const __m128d heightTerm = _mm_set1_pd(h * h);
  const __m128d divisor = _mm_set1_pd(FalloffDivisor(style));
  // Narrows both lanes to float and widens them again, at each place where PointLight stores a
  // float; leaving one out would keep extra bits and could change a packed byte.
  auto toFloat = [](__m128d v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); };
  for (; first + 2 <= count; first += 2) {
    const std::size_t second = first + 1;
    const __m128d z = _mm_setr_pd(zs[first], zs[second]);
    __m128d lanes[3];
    for (auto& lane : lanes) lane = _mm_set1_pd(style.ambient);
    for (const Runner& runner : runners.slots) {
      if (runner.state == -1) continue;
      const __m128d dx = _mm_set1_pd(static_cast<float>(static_cast<double>(runner.x) - x));
      const __m128d dz = toFloat(_mm_sub_pd(_mm_set1_pd(runner.z), z));
      // Adds in PointLight's order, (dx² + h²) + dz², since another grouping may round
      // differently.
      const __m128d sum = _mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), heightTerm), _mm_mul_pd(dz, dz));
      const __m128d d = toFloat(_mm_div_pd(style.squareRootFalloff ? _mm_sqrt_pd(sum) : sum, divisor));
      const __m128d colours[3] = {_mm_set1_pd(runner.r), _mm_set1_pd(runner.g), _mm_set1_pd(runner.b)};
      for (int c = 0; c < 3; ++c) lanes[c] = toFloat(_mm_add_pd(lanes[c], _mm_div_pd(colours[c], d)));
    }
    float light[2][3];
    for (int c = 0; c < 3; ++c) {
      double both[2];
      _mm_storeu_pd(both, lanes[c]);
      light[0][c] = static_cast<float>(both[0]);
      light[1][c] = static_cast<float>(both[1]);
    }
    line[first].light = PackLight(light[0]);
    line[second].light = PackLight(light[1]);
  }
#endif
  // The odd point, or all of them without SSE2.
  for (; first < count; ++first) line[first].light = PointLight(style, runners, x, zs[first]);
}

}  // namespace

// The line and zs hold kFloorLineCapacity points, a bound the header derives from the two entries
// of kFloorStyles; a further style has to be counted there too.
void FillFloorLine(FloorLine& line, const FloorStyle& style, const RunnerPool& runners, const Matrix4& vp,
                   ScreenSize screen, float x) {
  float zs[kFloorLineCapacity];
  std::size_t count = 0;
  // The extra point one tile before the loop's first value is the near edge of the first tile:
  // style 0 runs from −42000 to 38000 in steps of 4000, which is 21 points for 20 tiles.
  zs[count++] = static_cast<float>(static_cast<double>(style.firstValue) - style.tileSize);
  for (float b = style.firstValue; b < style.loopEnd; b += style.tileSize) zs[count++] = b;
  for (std::size_t point = 0; point < count; ++point) {
    const ProjectedPoint projected = ProjectPoint(vp, screen, x, 0.0f, zs[point]);
    line[point].x = projected.x;
    line[point].y = projected.y;
    line[point].rhw = projected.rhw;
  }
  LightLine(line, zs, count, style, runners, x);
}

// Clamps the brightness to a byte before the multiplication moves it to the top 8 bits: 300 gives
// alpha 255 and −5 gives 0.
std::uint32_t GlowColour(const Runner& runner) {
  const std::int32_t alpha = runner.brightness < 0 ? 0 : (runner.brightness > 255 ? 255 : runner.brightness);
  return static_cast<std::uint32_t>(alpha) * 0x01000000u + ChannelByte(runner.r) * 65536u +
         ChannelByte(runner.g) * 256u + ChannelByte(runner.b);
}

void BatchGlows(GlowBatch& batch, const RunnerPool& runners, const Matrix4& vp, ScreenSize screen, float mirrorSign) {
  BatchPointSprites(
      batch, runners.slots, [](const Runner& runner) { return runner.state > -1; }, GlowColour, kGlowScale, vp, screen,
      mirrorSign);
}

namespace {

// The tile between the lines whose corner farthest along both axes is point
// j of the far line; false when it lies wholly behind the eye (every rhw
// below 0 or not comparable).
bool SetTileCorners(FloorTile& tile, const FloorLine& nearLine, const FloorLine& farLine, std::size_t j) {
  // Triangle strip order, which has to match the texture corners set in DrawFloorAndGlows: u grows
  // from the near line to the far one, v from point j − 1 to j. So j must be at least 1.
  const FloorPoint* corners[4] = {&nearLine[j - 1], &farLine[j - 1], &nearLine[j], &farLine[j]};
  bool anyInFront = false;
  for (int corner = 0; corner < 4; ++corner) {
    tile[corner].x = corners[corner]->x;
    tile[corner].y = corners[corner]->y;
    tile[corner].rhw = corners[corner]->rhw;
    tile[corner].diffuse = corners[corner]->light;
    // One corner in front is enough to keep the tile; a NaN rhw fails the comparison and counts as
    // behind.
    anyInFront = anyInFront || corners[corner]->rhw >= 0.0f;
  }
  return anyInFront;
}

void DrawFloor(GraphicsDevice& device, FloorPassBuffers& buffers, const RunnerPool& runners, const Matrix4& vp,
               ScreenSize screen, const FloorStyle& style) {
  device.BeginScene();
  device.SetTexture(0, DeviceSurface::NoiseTexture);
  device.SetTextureStageState(0, TextureStageState::MagFilter, d3d::kMagLinear);
  device.SetTextureStageState(0, TextureStageState::MinFilter, d3d::kMinLinear);
  FloorLine* nearLine = &buffers.lines[0];
  FloorLine* farLine = &buffers.lines[1];
  FillFloorLine(*nearLine, style, runners, vp, screen,
                static_cast<float>(static_cast<double>(style.firstValue) - style.tileSize));
  for (float a = style.firstValue; a < style.loopEnd; a += style.tileSize) {
    FillFloorLine(*farLine, style, runners, vp, screen, a);
    std::size_t j = 1;
    // Steps b as FillFloorLine does, so j ends on the line's last point. Its increment sits in the
    // loop header so that a skipped tile still moves it on.
    for (float b = style.firstValue; b < style.loopEnd; b += style.tileSize, ++j) {
      if (!SetTileCorners(buffers.tile, *nearLine, *farLine, j)) continue;
      SetAlphaBlend(device);
      device.DrawPrimitive(PrimitiveType::TriangleStrip, kScreenVertexFormat, buffers.tile.data(), 4, 0);
    }
    // The far line becomes the next row's near one, so each line is projected and lit once; the
    // old near line is overwritten next.
    std::swap(nearLine, farLine);
  }
  device.EndScene();
}

void DrawGlows(GraphicsDevice& device, GlowBatch& batch, const RunnerPool& runners, const Matrix4& vp,
               ScreenSize screen, float mirrorSign) {
  // The floor leaves linear filters behind, or was not drawn at all, so the glows set their own.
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
  // SetTileCorners writes only x, y, rhw and diffuse, so these fields, the same for each tile,
  // must be in place before DrawFloor.
  for (int corner = 0; corner < 4; ++corner) {
    buffers.tile[corner].u = corners[corner][0];
    buffers.tile[corner].v = corners[corner][1];
    buffers.tile[corner].z = 1.0f;
    buffers.tile[corner].specular = 0u;
  }
  // A style other than 1 falls back to style 0, which keeps the index inside the table.
  if (mirrorSign == 1.0f) DrawFloor(device, buffers, runners, vp, screen, kFloorStyles[style == 1 ? 1 : 0]);
  DrawGlows(device, buffers.glows, runners, vp, screen, mirrorSign);
}
