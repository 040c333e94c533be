#include "platform/soft/sprite_fill.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The rasteriser's rules restated for screen-aligned quads. Each pixel comes
// out as DrawTriangle computes it:
// - coverage: the two triangles split the rectangle [L, R) × [T, B) of
//   snapped corners along the diagonal without gap or overlap;
// - texel: the perspective-correct coordinate is, in exact arithmetic,
//   (px − L) / (R − L) in both triangles (one rhw), so its texel column is an
//   exact quotient, except where that quotient is a whole number: there the
//   rasteriser's rounding decides, and those pixels are computed its way;
// - colour: destination + texel × colour × alpha, all bytes over 255, is
//   never within 1/130050 of a rounding tie, far beyond double's error, so
//   the stored byte is min(255, d + round(t·c·a / 65025)).

namespace {

constexpr std::uint32_t kFilterLinear = 2;   // D3DTFG_LINEAR, D3DTFN_LINEAR
constexpr std::uint32_t kBlendOne = 2;       // D3DBLEND_ONE
constexpr std::uint32_t kBlendSrcAlpha = 5;  // D3DBLEND_SRCALPHA
constexpr std::uint32_t kOpModulate = 4;     // D3DTOP_MODULATE
constexpr std::uint32_t kArgDiffuse = 0;     // D3DTA_DIFFUSE
constexpr std::uint32_t kArgTexture = 2;     // D3DTA_TEXTURE

constexpr int kSubpixelBits = 8;
constexpr double kSubpixel = 1 << kSubpixelBits;
constexpr double kGuardBand = 256.0;

// The rasteriser draws a triangle unclipped exactly when each vertex passes this.
bool DrawnUnclipped(const ScreenVertex& v, const PixelSurface& target) {
  const bool finite = std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.rhw) && v.rhw != 0.0f;
  return finite && v.rhw > 0.0f && v.x >= -kGuardBand && v.y >= -kGuardBand &&
         v.x <= target.width + kGuardBand && v.y <= target.height + kGuardBand;
}

// In front of the eye and wholly beyond one side of the target (by a pixel's
// margin for rounding): however the rasteriser clips, it covers no pixel centre.
bool WhollyOffTarget(const ScreenVertex* corners, const PixelSurface& target) {
  bool left = true, right = true, above = true, below = true;
  for (int i = 0; i < 4; ++i) {
    const ScreenVertex& v = corners[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.rhw) || !(v.rhw > 0.0f)) return false;
    left = left && v.x < -1.0f;
    above = above && v.y < -1.0f;
    right = right && v.x > static_cast<float>(target.width) + 1.0f;
    below = below && v.y > static_cast<float>(target.height) + 1.0f;
  }
  return left || right || above || below;
}

// Twice the signed area as the rasteriser's cull test computes it.
double SignedArea(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  const ScreenVertex* v[3] = {&a, &b, &c};
  double twice = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double px = v[i]->x;
    const double py = v[i]->y;
    const double qx = v[(i + 1) % 3]->x;
    const double qy = v[(i + 1) % 3]->y;
    twice += px * qy - qx * py;
  }
  return twice;
}

// std::llround for the coordinates the path accepts (finite, well inside
// 2^40), without the library call: halves away from zero.
std::int64_t Snap(float coordinate) {
  const double fixed = coordinate * kSubpixel;
  return fixed < 0.0 ? -static_cast<std::int64_t>(-fixed + 0.5) : static_cast<std::int64_t>(fixed + 0.5);
}

// The first pixel whose centre lies at or right of (below) a snapped coordinate.
std::int64_t FirstPixelFrom(std::int64_t fixed) { return (fixed + (1 << kSubpixelBits) - 1) >> kSubpixelBits; }

// A snapped quad: corners at L, R, T, B, one rhw.
struct SnappedQuad {
  std::int64_t left, right, top, bottom;
  double rhw;
};

// The texel index the rasteriser's own arithmetic gives at pixel centre (px, py).
struct ReferenceTexel {
  const SnappedQuad& quad;
  const IndexedTexture& texture;

  static std::uint32_t Wrap(std::int64_t texel, std::int32_t size) {
    const std::int64_t wrapped = texel % size;
    return static_cast<std::uint32_t>(wrapped < 0 ? wrapped + size : wrapped);
  }
  static std::int64_t FloorToTexel(double coordinate) {
    return static_cast<std::int64_t>(std::floor(std::fmod(coordinate, 1 << 20)));
  }

  std::uint8_t At(std::int64_t px, std::int64_t py) const {
    const std::int64_t l = quad.left, r = quad.right, t = quad.top, b = quad.bottom;
    const std::int64_t area = (r - l) * (b - t);
    // The diagonal from top-right to bottom-left; the first triangle owns its positive side.
    const std::int64_t diagonal = (l - r) * (py - t) - (b - t) * (px - r);
    std::int64_t e[3];
    double us[3];
    double vs[3];
    if (diagonal > 0) {  // top-left, top-right, bottom-left
      e[0] = diagonal;
      e[1] = (b - t) * (px - l);
      e[2] = (r - l) * (py - t);
      const double u[3] = {0.0, 1.0, 0.0};
      const double v[3] = {0.0, 0.0, 1.0};
      std::copy(u, u + 3, us);
      std::copy(v, v + 3, vs);
    } else {  // bottom-left, top-right, bottom-right
      e[0] = (b - t) * (r - px);
      e[1] = (r - l) * (b - py);
      e[2] = -diagonal;
      const double u[3] = {0.0, 1.0, 1.0};
      const double v[3] = {1.0, 0.0, 1.0};
      std::copy(u, u + 3, us);
      std::copy(v, v + 3, vs);
    }
    const double inverseArea = 1.0 / static_cast<double>(area);
    const double b0 = static_cast<double>(e[0]) * inverseArea;
    const double b1 = static_cast<double>(e[1]) * inverseArea;
    const double b2 = static_cast<double>(e[2]) * inverseArea;
    const double w = quad.rhw;
    const double rhw = w * b0 + w * b1 + w * b2;
    const double u = (us[0] * w * b0 + us[1] * w * b1 + us[2] * w * b2) / rhw;
    const double v = (vs[0] * w * b0 + vs[1] * w * b1 + vs[2] * w * b2) / rhw;
    const std::uint32_t x = Wrap(FloorToTexel(u * texture.width), texture.width);
    const std::uint32_t y = Wrap(FloorToTexel(v * texture.height), texture.height);
    return texture.indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.width) + x];
  }
};

// Texel coordinates along one axis of the quad: the exact quotient
// size × (p − start) / (end − start) at each pixel centre p, stepped without
// division, and whether it is whole (then the rasteriser's rounding decides).
class TexelStepper {
 public:
  TexelStepper(std::int32_t size, std::int64_t start, std::int64_t end, std::int64_t firstPixel)
      : span_(end - start) {
    const std::int64_t numerator = size * ((firstPixel << kSubpixelBits) - start);
    quotient_ = numerator / span_;
    remainder_ = numerator % span_;
    const std::int64_t step = static_cast<std::int64_t>(size) << kSubpixelBits;
    stepQuotient_ = step / span_;
    stepRemainder_ = step % span_;
  }
  std::int64_t Texel() const { return quotient_; }
  bool Whole() const { return remainder_ == 0; }
  void Next() {
    quotient_ += stepQuotient_;
    remainder_ += stepRemainder_;
    if (remainder_ >= span_) {
      remainder_ -= span_;
      ++quotient_;
    }
  }

 private:
  std::int64_t span_;
  std::int64_t quotient_, remainder_;
  std::int64_t stepQuotient_, stepRemainder_;
};

// What each palette colour adds under one sprite colour: round(t·c·a / 65025)
// per channel. t·c·a / 65025 is never within 1/130050 of a half, so the
// product in doubles (off by far less) rounds the same way.
void AddedColours(const IndexedTexture& texture, std::uint32_t diffuse, std::uint32_t* added) {
  const double alpha = static_cast<double>(diffuse >> 24);
  const auto count = static_cast<std::size_t>(texture.colours);
  std::array<std::array<std::uint32_t, 256>, 3> channels;
  for (std::size_t c = 0; c < 3; ++c) {
    const double scale = static_cast<double>(diffuse >> (16 - 8 * c) & 0xFF) * alpha / 65025.0;
    for (std::size_t i = 0; i < count; ++i) {
      channels[c][i] = static_cast<std::uint32_t>(texture.channels[c][i] * scale + 0.5);
    }
  }
  for (std::size_t i = 0; i < count; ++i) added[i] = channels[0][i] << 16 | channels[1][i] << 8 | channels[2][i];
}

// Adds per channel with saturation; the unused top byte comes out 0, as the rasteriser stores it.
std::uint32_t SaturatedSum(std::uint32_t destination, std::uint32_t added) {
  std::uint32_t sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    sum |= std::min<std::uint32_t>(255u, (destination >> shift & 0xFF) + (added >> shift & 0xFF)) << shift;
  }
  return sum;
}

// row[i] += added[texels[columns[i]]] for `count` pixels, four at a time where SSE2 is there.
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
  for (; i < count; ++i) {
    const __m128i sum = _mm_adds_epu8(_mm_cvtsi32_si128(static_cast<int>(row[i])),
                                      _mm_cvtsi32_si128(at(i)));
    row[i] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum)) & 0x00FFFFFFu;
  }
#else
  for (; i < count; ++i) row[i] = SaturatedSum(row[i], added[texels[columns[i]]]);
#endif
}

}  // namespace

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
      for (std::size_t c = 0; c < 3; ++c) indexed.channels[c][entry] = static_cast<double>(colour >> (16 - 8 * c) & 0xFF);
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
  auto first = [](float coordinate, std::int32_t size) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(FirstPixelFrom(Snap(coordinate)), 0, size));
  };
  return {first(topLeft.x, width), first(topLeft.y, height), first(bottomRight.x, width),
          first(bottomRight.y, height)};
}

bool SpriteStateSupported(const RasterState& state) {
  const bool modulatedAlpha = state.alphaOp == kOpModulate &&
                              ((state.alphaArg1 == kArgTexture && state.alphaArg2 == kArgDiffuse) ||
                               (state.alphaArg1 == kArgDiffuse && state.alphaArg2 == kArgTexture));
  return state.texture != nullptr && state.alphaBlend && state.sourceBlend == kBlendSrcAlpha &&
         state.destinationBlend == kBlendOne && modulatedAlpha && state.magFilter != kFilterLinear &&
         state.minFilter != kFilterLinear;
}

bool FillSprite(PixelSurface& target, const ScreenVertex* corners, const IndexedTexture& texture) {
  const ScreenVertex& topLeft = corners[0];
  const ScreenVertex& topRight = corners[1];
  const ScreenVertex& bottomLeft = corners[2];
  const ScreenVertex& bottomRight = corners[3];
  if (texture.colours == 0 || target.width <= 0 || target.height <= 0) return false;
  if (WhollyOffTarget(corners, target)) return true;
  for (int i = 0; i < 4; ++i) {
    if (!DrawnUnclipped(corners[i], target)) return false;
    if (corners[i].rhw != topLeft.rhw || corners[i].diffuse != topLeft.diffuse) return false;
  }
  if (topLeft.u != 0.0f || topLeft.v != 0.0f || topRight.u != 1.0f || topRight.v != 0.0f || bottomLeft.u != 0.0f ||
      bottomLeft.v != 1.0f || bottomRight.u != 1.0f || bottomRight.v != 1.0f) {
    return false;
  }
  const SnappedQuad quad{Snap(topLeft.x), Snap(topRight.x), Snap(topLeft.y), Snap(bottomLeft.y), topLeft.rhw};
  if (Snap(bottomLeft.x) != quad.left || Snap(bottomRight.x) != quad.right || Snap(topRight.y) != quad.top ||
      Snap(bottomRight.y) != quad.bottom) {
    return false;
  }
  // The rasteriser culls by the unsnapped area: leave any doubt to it.
  if (SignedArea(topLeft, topRight, bottomLeft) <= 0.0 || SignedArea(bottomLeft, topRight, bottomRight) <= 0.0) {
    return false;
  }
  // Mirrored both ways a quad still runs clockwise; such quads, and empty ones, stay with the rasteriser.
  if (quad.right <= quad.left || quad.bottom <= quad.top) return false;

  const PixelRect covered = CoveredPixels(topLeft, bottomRight, target.width, target.height);
  if (covered.Empty()) return true;
  const std::int64_t firstX = covered.left, endX = covered.right, firstY = covered.top, endY = covered.bottom;

  std::array<std::uint32_t, 256> added;
  AddedColours(texture, topLeft.diffuse, added.data());

  // Texel columns once for the quad. Where a quotient is whole the
  // rasteriser's arithmetic decides, pixel by pixel: those columns, and whole
  // rows of the kind, are listed apart.
  constexpr std::int64_t kChunk = 512;
  std::array<std::int32_t, kChunk> columns;
  std::array<std::int64_t, kChunk + 1> decided;  // by the rasteriser's rounding; ends with `count`
  const ReferenceTexel reference{quad, texture};
  for (std::int64_t chunkX = firstX; chunkX < endX; chunkX += kChunk) {
    const std::int64_t count = std::min(kChunk, endX - chunkX);
    std::size_t decidedCount = 0;
    TexelStepper column(texture.width, quad.left, quad.right, chunkX);
    for (std::int64_t i = 0; i < count; ++i, column.Next()) {
      columns[static_cast<std::size_t>(i)] = column.Whole() ? 0 : static_cast<std::int32_t>(column.Texel());
      if (column.Whole()) decided[decidedCount++] = i;
    }
    decided[decidedCount] = count;

    TexelStepper row(texture.height, quad.top, quad.bottom, firstY);
    for (std::int64_t y = firstY; y < endY; ++y, row.Next()) {
      // Rows of a small square lie far apart in the frame: ask for the next one early.
      if (y + 1 < endY) {
        const std::uint32_t* next = target.Row(static_cast<std::int32_t>(y + 1)) + chunkX;
        for (std::int64_t i = 0; i < count; i += 16) __builtin_prefetch(next + i, 1);
        __builtin_prefetch(next + count - 1, 1);
      }
      std::uint32_t* pixels = target.Row(static_cast<std::int32_t>(y)) + chunkX;
      const std::int64_t py = y << kSubpixelBits;
      auto addDecided = [&](std::int64_t i) {
        pixels[i] = SaturatedSum(pixels[i], added[reference.At((chunkX + i) << kSubpixelBits, py)]);
      };
      if (row.Whole()) {
        for (std::int64_t i = 0; i < count; ++i) addDecided(i);
        continue;
      }
      const std::uint8_t* texels = texture.indices.data() + static_cast<std::size_t>(row.Texel()) * texture.width;
      std::int64_t start = 0;
      for (std::size_t k = 0; k <= decidedCount; ++k) {
        const std::int64_t end = decided[k];
        AddTexelRow(pixels + start, texels, columns.data() + start, added.data(), end - start);
        if (end < count) addDecided(end);
        start = end + 1;
      }
    }
  }
  return true;
}
