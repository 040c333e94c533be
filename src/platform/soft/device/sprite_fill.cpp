#include "platform/soft/device/sprite_fill.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/soft/device/rasteriser.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Sprites are drawn by the rasteriser's own rules: a screen-aligned quad
// with one rhw and one colour has planes in which the texture column depends
// on x alone and the row on y alone, and whose colour is constant. So the
// columns are worked out once per quad, the rows once per row, and each
// palette colour's addition once per quad, all with the functions the
// reference pixel uses; the two triangles share the rectangle of pixel
// centres between them without gap or overlap.

namespace {

// In front of the eye and wholly beyond one side of the target (by a pixel's
// margin for rounding): however the rasteriser clips, it covers no pixel centre.
bool WhollyOffTarget(const ScreenVertex* corners, std::int32_t width, std::int32_t height) {
  bool left = true, right = true, above = true, below = true;
  for (int i = 0; i < 4; ++i) {
    const ScreenVertex& v = corners[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.rhw) || !(v.rhw > 0.0f)) return false;
    left = left && v.x < -1.0f;
    above = above && v.y < -1.0f;
    right = right && v.x > static_cast<float>(width) + 1.0f;
    below = below && v.y > static_cast<float>(height) + 1.0f;
  }
  return left || right || above || below;
}

// CoveredPixels of the corners snapped.
PixelRect CoveredBySnapped(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                           std::int32_t width, std::int32_t height) {
  auto first = [](std::int64_t fixed, std::int32_t size) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(FirstPixelFrom(fixed), 0, size));
  };
  return {first(left, width), first(top, height), first(right, width), first(bottom, height)};
}

// Whether the rasteriser's cull test lets the triangle through.
bool Clockwise(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  // The test reads the positions alone.
  RasterVertex v[3] = {};
  const ScreenVertex* corners[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    v[i].x = corners[i]->x;
    v[i].y = corners[i]->y;
  }
  return SignedArea(v, 3) > 0.0;
}

// row[i] = SaturatedSum(row[i], added[texels[columns[i]]]) for `count` pixels,
// four at a time where SSE2 is there.
void AddTexelRow(std::uint32_t* row, const std::uint8_t* texels, const std::int32_t* columns,
                 const std::uint32_t* added, std::int64_t count) {
  std::int64_t i = 0;
#if defined(__SSE2__)
  const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
  auto at = [&](std::int64_t k) { return static_cast<int>(added[texels[columns[k]]]); };
  for (; i + 4 <= count; i += 4) {
    const __m128i source = _mm_setr_epi32(at(i), at(i + 1), at(i + 2), at(i + 3));
    auto* pixels = reinterpret_cast<__m128i*>(row + i);
    _mm_storeu_si128(pixels, _mm_and_si128(_mm_adds_epu8(_mm_loadu_si128(pixels), source), colourBytes));
  }
#endif
  for (; i < count; ++i) row[i] = SaturatedSum(row[i], added[texels[columns[i]]]);
}

constexpr int kRowsAtOnce = 4;

// The texel row under each of the four rows from `y`, by the reference pixel's arithmetic.
void TexelRows(const SpriteSetup& sprite, float w, std::int32_t y, std::int32_t* rows) {
  const FloatPlane& plane = sprite.t;
  const std::int32_t size = sprite.texture->height;
#if defined(__SSE2__)
  // Four at a time for a power-of-two height and positions TexelPosition converts directly.
  if ((size & (size - 1)) == 0) {
    const __m128 dy = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(y - sprite.minY), _mm_setr_epi32(0, 1, 2, 3)));
    // PlaneAt at the first column, in its order: the row's value, then the column's (none) added.
    const __m128 row = _mm_add_ps(_mm_set1_ps(plane.atOrigin), _mm_mul_ps(_mm_set1_ps(plane.perY), dy));
    const __m128 t = _mm_mul_ps(_mm_add_ps(row, _mm_mul_ps(_mm_set1_ps(plane.perX), _mm_setzero_ps())),
                                _mm_set1_ps(w));
    const __m128 magnitude = _mm_and_ps(t, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)));
    if (_mm_movemask_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(kTexelRange))) == 0xF) {
      __m128i whole = _mm_cvttps_epi32(t);
      whole = _mm_add_epi32(whole, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(whole), t)));
      const __m128i wrap = _mm_set1_epi32((size << kSubpixelBits) - 1);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(rows), _mm_srai_epi32(_mm_and_si128(whole, wrap), kSubpixelBits));
      return;
    }
  }
#endif
  for (int k = 0; k < kRowsAtOnce; ++k) {
    const float t = PlaneAt(plane, 0, y + k - sprite.minY) * w;
    rows[k] = TexelPosition(t, size) >> kSubpixelBits;
  }
}

}  // namespace

bool SixteenLaneSpritesAvailable() {
#if defined(GLIMMERDASH_SIXTEEN_LANE_SPRITES)
  static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                __builtin_cpu_supports("avx512vbmi");
  return available;
#else
  return false;
#endif
}

bool IndexTexture(const PixelSurface& texture, IndexedTexture& indexed) {
  indexed.width = texture.width;
  indexed.height = texture.height;
  indexed.colours = 0;
  indexed.indices.assign(texture.pixels.size(), 0);
  std::unordered_map<std::uint32_t, std::uint8_t> seen;
  for (std::size_t i = 0; i < texture.pixels.size(); ++i) {
    const std::uint32_t colour = texture.pixels[i] & 0x00FFFFFF;  // the rasteriser reads no alpha
    auto found = seen.find(colour);
    if (found == seen.end()) {
      if (indexed.colours == 256) {
        indexed.colours = 0;
        indexed.indices.clear();
        return false;
      }
      const auto entry = static_cast<std::size_t>(indexed.colours);
      indexed.palette[entry] = colour;
      found = seen.emplace(colour, static_cast<std::uint8_t>(indexed.colours++)).first;
    }
    indexed.indices[i] = found->second;
  }
  return true;
}

const IndexedTexture* IndexedTextureCache::For(const PixelSurface& texture) {
  if (texture.pixels != source_ || indexed_.width != texture.width || indexed_.height != texture.height) {
    source_ = texture.pixels;
    usable_ = IndexTexture(texture, indexed_);
  }
  return usable_ ? &indexed_ : nullptr;
}

PixelRect CoveredPixels(const ScreenVertex& topLeft, const ScreenVertex& bottomRight, std::int32_t width,
                        std::int32_t height) {
  return CoveredBySnapped(Snap(topLeft.x), Snap(topLeft.y), Snap(bottomRight.x), Snap(bottomRight.y), width, height);
}

bool SpriteStateSupported(const RasterState& state) {
  return state.texture != nullptr && state.blend.alphaBlend && state.blend.sourceBlend == d3d::kBlendSrcAlpha &&
         state.blend.destinationBlend == d3d::kBlendOne && ModulatesVertexAlpha(state.blend) &&
         state.magFilter != d3d::kMagLinear && state.minFilter != d3d::kMinLinear;
}

bool SetUpSprite(std::int32_t width, std::int32_t height, const ScreenVertex* corners, const IndexedTexture& texture,
                 const RasterState& state, SpriteSetup& sprite) {
  const ScreenVertex& topLeft = corners[0];
  const ScreenVertex& topRight = corners[1];
  const ScreenVertex& bottomLeft = corners[2];
  const ScreenVertex& bottomRight = corners[3];
  sprite.covered = {0, 0, 0, 0};
  sprite.texture = &texture;
  if (texture.colours == 0 || state.texture == nullptr || width <= 0 || height <= 0) return false;
  if (WhollyOffTarget(corners, width, height)) return true;
  // Both halves drawn without clipping.
  if (!Unclipped(width, height, topLeft, topRight, bottomLeft) ||
      !Unclipped(width, height, bottomLeft, topRight, bottomRight)) {
    return false;
  }
  for (int i = 1; i < 4; ++i) {
    if (corners[i].rhw != topLeft.rhw || corners[i].diffuse != topLeft.diffuse) return false;
  }
  if (topLeft.u != 0.0f || topLeft.v != 0.0f || topRight.u != 1.0f || topRight.v != 0.0f || bottomLeft.u != 0.0f ||
      bottomLeft.v != 1.0f || bottomRight.u != 1.0f || bottomRight.v != 1.0f) {
    return false;
  }
  const std::int64_t left = Snap(topLeft.x), right = Snap(topRight.x), top = Snap(topLeft.y),
                     bottom = Snap(bottomLeft.y);
  if (Snap(bottomLeft.x) != left || Snap(bottomRight.x) != right || Snap(topRight.y) != top ||
      Snap(bottomRight.y) != bottom) {
    return false;
  }
  // Mirrored both ways a quad still runs clockwise; such quads, and empty ones, stay with the rasteriser.
  if (right <= left || bottom <= top) return false;
  const PixelRect covered = CoveredBySnapped(left, top, right, bottom, width, height);
  if (covered.Empty()) return true;

  // Unclipped, so the rasteriser sets its halves up directly once its cull
  // test, on the unsnapped corners, lets them through.
  if (!Clockwise(topLeft, topRight, bottomLeft) || !Clockwise(bottomLeft, topRight, bottomRight)) return false;
  // What SetUpTriangle makes of the top-left, top-right, bottom-left half, by
  // its own steps where a value is not plainly carried through: its corners
  // snap to (left, top), (right, top), (left, bottom).
  const std::int64_t fx[3] = {left, right, left}, fy[3] = {top, top, bottom};
  sprite.minX = static_cast<std::int32_t>(std::max<std::int64_t>(0, FirstPixelFrom(left)));
  sprite.minY = static_cast<std::int32_t>(std::max<std::int64_t>(0, FirstPixelFrom(top)));
  if (sprite.minX > std::min<std::int64_t>(width - 1, LastPixelTo(right)) ||
      sprite.minY > std::min<std::int64_t>(height - 1, LastPixelTo(bottom))) {
    return false;
  }
  const std::int64_t area = (right - left) * (bottom - top);
  const PixelSurface& image = *state.texture;
  // The texture coordinates span the texture once; the filter follows from that.
  const double texels = static_cast<double>(image.width) * image.height;
  if (Bilinear(state, texels, static_cast<double>(area) / (kSubpixel * kSubpixel))) return false;
  const double scale = kSubpixel / static_cast<double>(area);
  const int start = PlaneStart(fx, fy);
  auto plane = [&](const double (&q)[3]) {
    return ToFloat(PlaneThrough(q, fx, fy, scale, start, sprite.minX, sprite.minY));
  };
  const double rhw = topLeft.rhw;
  const double u[3] = {topLeft.u, topRight.u, bottomLeft.u}, v[3] = {topLeft.v, topRight.v, bottomLeft.v};
  const double sScale = image.width * kSubpixel, tScale = image.height * kSubpixel;
  sprite.s = plane({u[0] * rhw * sScale, u[1] * rhw * sScale, u[2] * rhw * sScale});
  sprite.t = plane({v[0] * rhw * tScale, v[1] * rhw * tScale, v[2] * rhw * tScale});
  // Planes of one value at all three corners come out as that value, with
  // no slope: rhw as it is, each colour channel its level.
  sprite.w = 1.0f / topLeft.rhw;
  for (int c = 0; c < 3; ++c) sprite.levels[c] = topLeft.diffuse >> (16 - 8 * c) & 0xFF;
  sprite.alpha = Opacity(state, 255, topLeft.diffuse >> 24);
  sprite.covered = covered;
  return true;
}

void SpriteAdditions(const SpriteSetup& sprite, std::uint32_t* added) {
  const IndexedTexture& texture = *sprite.texture;
  const std::uint32_t alpha = sprite.alpha;
  const std::uint32_t* levels = sprite.levels;
  const auto count = static_cast<std::size_t>(texture.colours);
  std::size_t i = 0;
#if defined(__SSE2__)
  // Four entries at a time in 16-bit lanes: every product stays within 255 · 255,
  // and the shifted division's sums within 65 535, so no lane wraps.
  const __m128i zero = _mm_setzero_si128();
  const __m128i channelLevels = _mm_setr_epi16(
      static_cast<short>(levels[2]), static_cast<short>(levels[1]), static_cast<short>(levels[0]), 0,
      static_cast<short>(levels[2]), static_cast<short>(levels[1]), static_cast<short>(levels[0]), 0);
  const __m128i alphas = _mm_set1_epi16(static_cast<short>(alpha));
  using Halves = std::uint16_t __attribute__((vector_size(16)));
  auto divide255 = [](__m128i x) { return reinterpret_cast<__m128i>(ShiftedDivide255(reinterpret_cast<Halves>(x))); };
  auto modulate = [&](__m128i channels) {
    return divide255(_mm_mullo_epi16(divide255(_mm_mullo_epi16(channels, channelLevels)), alphas));
  };
  for (; i + 4 <= count; i += 4) {
    const __m128i colours = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texture.palette.data() + i));
    const __m128i sums = _mm_packus_epi16(modulate(_mm_unpacklo_epi8(colours, zero)),
                                          modulate(_mm_unpackhi_epi8(colours, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(added + i), sums);
  }
#endif
  for (; i < count; ++i) {
    const std::uint32_t colour = texture.palette[i];
    std::uint32_t sum = 0;
    for (int c = 0; c < 3; ++c) {
      const int shift = 16 - 8 * c;
      // Levels and their products stay within 255 · 255.
      sum |= ShiftedDivide255(ShiftedDivide255((colour >> shift & 0xFF) * levels[c]) * alpha) << shift;
    }
    added[i] = sum;
  }
}

void SpriteColumns(const SpriteSetup& sprite, std::int32_t* columns) {
  const std::int32_t size = sprite.texture->width;
  const float w = sprite.w;
  const float atRow = PlaneRow(sprite.s, 0);
  auto column = [&](std::int32_t x) {
    const float s = (atRow + sprite.s.perX * static_cast<float>(x - sprite.minX)) * w;
    return TexelPosition(s, size) >> kSubpixelBits;
  };
  std::int32_t x = sprite.covered.left;
#if defined(__SSE2__)
  // TexelPosition four at a time, for a power-of-two width and positions it converts
  // directly; any other group of four goes through it one by one.
  if ((size & (size - 1)) == 0) {
    const __m128 start = _mm_set1_ps(atRow), slope = _mm_set1_ps(sprite.s.perX), scale = _mm_set1_ps(w);
    const __m128 range = _mm_set1_ps(kTexelRange);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128i wrap = _mm_set1_epi32((size << kSubpixelBits) - 1);
    const __m128i steps = _mm_setr_epi32(0, 1, 2, 3);
    for (; x + 4 <= sprite.covered.right; x += 4) {
      const __m128i dx = _mm_add_epi32(_mm_set1_epi32(x - sprite.minX), steps);
      const __m128 s = _mm_mul_ps(_mm_add_ps(start, _mm_mul_ps(slope, _mm_cvtepi32_ps(dx))), scale);
      if (_mm_movemask_ps(_mm_cmplt_ps(_mm_and_ps(s, magnitude), range)) != 0xF) {
        for (int k = 0; k < 4; ++k) *columns++ = column(x + k);
        continue;
      }
      __m128i whole = _mm_cvttps_epi32(s);
      whole = _mm_add_epi32(whole, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(whole), s)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(columns), _mm_srai_epi32(_mm_and_si128(whole, wrap), kSubpixelBits));
      columns += 4;
    }
  }
#endif
  for (; x < sprite.covered.right; ++x) *columns++ = column(x);
}

void FillSprite(PixelSurface& target, const SpriteSetup& sprite, const std::uint32_t* added,
                const std::int32_t* columns, std::int32_t top, std::int32_t bottom, FillWidth width) {
  const PixelRect& covered = sprite.covered;
  const std::int32_t firstY = std::max(top, covered.top);
  const std::int32_t endY = std::min(bottom + 1, covered.bottom);
  if (covered.Empty() || firstY >= endY) return;
  const IndexedTexture& texture = *sprite.texture;
  const float w = sprite.w;
  const std::int32_t count = covered.right - covered.left;
  if (width == FillWidth::Widest && FitsSixteenLaneSprites(texture) && SixteenLaneSpritesAvailable()) {
    // The texel rows of up to 64 rows at a time, then those rows at once.
    constexpr std::int32_t kRowsAtATime = 64;
    static_assert(kRowsAtATime % kRowsAtOnce == 0);
    std::int32_t rows[kRowsAtATime];
    const SixteenLaneTexture lanes{texture.indices.data(), texture.width, texture.colours};
    for (std::int32_t y = firstY; y < endY; y += kRowsAtATime) {
      const std::int32_t rowCount = std::min(kRowsAtATime, endY - y);
      for (std::int32_t k = 0; k < rowCount; k += kRowsAtOnce) TexelRows(sprite, w, y + k, rows + k);
      AddTexelRowsSixteenLanes(target.Row(y) + covered.left, target.width, lanes, rows, rowCount, columns, added,
                               count);
    }
    return;
  }
  std::int32_t rows[kRowsAtOnce];
  for (std::int32_t y = firstY; y < endY; ++y) {
    const std::int32_t k = (y - firstY) % kRowsAtOnce;
    if (k == 0) TexelRows(sprite, w, y, rows);
    const std::uint8_t* texels = texture.indices.data() + static_cast<std::size_t>(rows[k]) * texture.width;
    AddTexelRow(target.Row(y) + covered.left, texels, columns, added, count);
  }
}
