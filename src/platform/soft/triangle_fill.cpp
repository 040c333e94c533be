#include "platform/soft/triangle_fill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t kFilterLinear = 2;      // D3DTFG_LINEAR, D3DTFN_LINEAR
constexpr std::uint32_t kBlendOne = 2;          // D3DBLEND_ONE
constexpr std::uint32_t kBlendSrcAlpha = 5;     // D3DBLEND_SRCALPHA
constexpr std::uint32_t kBlendInvSrcAlpha = 6;  // D3DBLEND_INVSRCALPHA
constexpr std::uint32_t kOpModulate = 4;        // D3DTOP_MODULATE
constexpr std::uint32_t kArgDiffuse = 0;        // D3DTA_DIFFUSE
constexpr std::uint32_t kArgTexture = 2;        // D3DTA_TEXTURE

constexpr int kSubpixelBits = 8;
constexpr double kSubpixel = 1 << kSubpixelBits;
// Texture coordinates within this range need no wrapping before the floor.
constexpr double kTexelRange = 1 << 20;

// Two lanes of doubles: one SSE2 register, and two plain doubles where there is no SIMD.
using Doubles = double __attribute__((vector_size(16)));
using Masks = std::int64_t __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(8)));
constexpr int kLanes = 2;

Doubles Splat(double value) { return Doubles{value, value}; }

Doubles Select(Masks mask, Doubles yes, Doubles no) {
  Masks y, n;
  std::memcpy(&y, &yes, sizeof y);
  std::memcpy(&n, &no, sizeof n);
  const Masks chosen = (mask & y) | (~mask & n);
  Doubles result;
  std::memcpy(&result, &chosen, sizeof result);
  return result;
}

bool AllLanes(Masks mask) { return mask[0] && mask[1]; }

// floor() for lanes within ±2^31, exactly.
Doubles Floor(Doubles x) {
  const Doubles truncated = __builtin_convertvector(__builtin_convertvector(x, Ints), Doubles);
  return truncated - Select(truncated > x, Splat(1.0), Splat(0.0));
}

// The byte of a channel in 0..1 as the rasteriser stores it: clamped, scaled, rounded half up.
Ints ToBytes(Doubles channel) {
  channel = Select(channel < 0.0, Splat(0.0), Select(1.0 < channel, Splat(1.0), channel));
  return __builtin_convertvector(channel * 255.0 + 0.5, Ints);
}

// A byte over 255, as the rasteriser unpacks texels and the destination.
struct ByteFractions {
  std::array<double, 256> of{};
  ByteFractions() {
    for (int i = 0; i < 256; ++i) of[static_cast<std::size_t>(i)] = i / 255.0;
  }
};
const ByteFractions kByte;

struct Edge {
  std::int64_t x0, y0, dx, dy;
  std::int64_t bias;  // 0 on top and left edges; -1 elsewhere

  Edge(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by)
      : x0(ax), y0(ay), dx(bx - ax), dy(by - ay) {
    const bool topEdge = dy == 0 && dx > 0;
    const bool leftEdge = dy < 0;
    bias = topEdge || leftEdge ? 0 : -1;
  }
  std::int64_t At(std::int64_t px, std::int64_t py) const { return dx * (py - y0) - dy * (px - x0); }
};

std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {  // b > 0
  const std::int64_t q = a / b;
  return q * b > a ? q - 1 : q;
}

bool PowerOfTwo(std::int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

class TriangleFiller {
 public:
  TriangleFiller(PixelSurface& target, const std::array<FillVertex, 3>& v, const PixelSurface& texture, bool additive)
      : target_(target), v_(v), texture_(texture), additive_(additive) {}

  void Fill(const Edge (&edges)[3], std::int64_t area, std::int64_t minX, std::int64_t maxX, std::int64_t minY,
            std::int64_t maxY, RowTeam* team) {
    edges_ = &edges;
    minX_ = minX;
    maxX_ = maxX;
    inverseArea_ = 1.0 / static_cast<double>(area);
    for (int i = 0; i < 3; ++i) {
      uRhw_[i] = v_[i].u * v_[i].rhw;
      vRhw_[i] = v_[i].v * v_[i].rhw;
    }
    // Handing rows out costs about as much as a few hundred pixels.
    constexpr std::int64_t kPixelsWorthSharing = 1024;
    if (team != nullptr && (maxX - minX + 1) * (maxY - minY + 1) >= kPixelsWorthSharing) {
      team->ForRows(minY, maxY, [](void* filler, std::int64_t y) { static_cast<TriangleFiller*>(filler)->FillRow(y); },
                    this);
      return;
    }
    for (std::int64_t y = minY; y <= maxY; ++y) FillRow(y);
  }

 private:
  void FillRow(std::int64_t y) {
    const Edge(&edges)[3] = *edges_;
    const std::int64_t py = y << kSubpixelBits;
    // The span where every edge function (plus its bias) is at least 0.
    std::int64_t first = minX_;
    std::int64_t last = maxX_;
    for (const Edge& edge : edges) {
      // edge(px) + bias = constant - dy·px with px = 256·x.
      const std::int64_t constant = edge.dx * (py - edge.y0) + edge.dy * edge.x0 + edge.bias;
      const std::int64_t slope = edge.dy << kSubpixelBits;
      if (slope == 0) {
        if (constant < 0) return;
      } else if (slope < 0) {  // grows to the right: x ≥ ceil(constant / slope)
        first = std::max(first, -FloorDivide(constant, -slope));
      } else {  // falls to the right: x ≤ floor(constant / slope)
        last = std::min(last, FloorDivide(constant, slope));
      }
    }
    if (first <= last) FillSpan(edges, target_.Row(static_cast<std::int32_t>(y)), first, last, py);
  }

  void FillSpan(const Edge (&edges)[3], std::uint32_t* row, std::int64_t first, std::int64_t last, std::int64_t py) {
    const Doubles laneOffsets{0.0, 1.0};
    std::int64_t x = first;
    for (; x + kLanes - 1 <= last; x += kLanes) {
      Doubles e[3];
      for (int i = 0; i < 3; ++i) {
        // Edge values are whole numbers far below 2^53: exact in doubles.
        const double at = static_cast<double>(edges[i].At(x << kSubpixelBits, py));
        const double step = static_cast<double>(-edges[i].dy * (1 << kSubpixelBits));
        e[i] = at + laneOffsets * step;
      }
      if (!ShadeFour(e, row + x)) {
        for (int lane = 0; lane < kLanes; ++lane) ShadeOne(edges, row, x + lane, py);
      }
    }
    for (; x <= last; ++x) ShadeOne(edges, row, x, py);
  }

  // Two pixels from the edge values; false, having written nothing, when a
  // texture coordinate is out of the range the floor needs no wrapping for.
  bool ShadeFour(const Doubles (&e)[3], std::uint32_t* pixels) {
    const Doubles b0 = e[0] * inverseArea_;
    const Doubles b1 = e[1] * inverseArea_;
    const Doubles b2 = e[2] * inverseArea_;
    auto mix = [&](double a0, double a1, double a2) { return a0 * b0 + a1 * b1 + a2 * b2; };
    const Doubles rhw = mix(v_[0].rhw, v_[1].rhw, v_[2].rhw);
    const Doubles u = mix(uRhw_[0], uRhw_[1], uRhw_[2]) / rhw;
    const Doubles t = mix(vRhw_[0], vRhw_[1], vRhw_[2]) / rhw;
    const Doubles fu = u * static_cast<double>(texture_.width) - 0.5;
    const Doubles fv = t * static_cast<double>(texture_.height) - 0.5;
    if (!AllLanes((fu < kTexelRange) & (fu > -kTexelRange) & (fv < kTexelRange) & (fv > -kTexelRange))) return false;

    const Doubles floorU = Floor(fu);
    const Doubles floorV = Floor(fv);
    const Doubles tx = fu - floorU;
    const Doubles ty = fv - floorV;
    const Ints x0 = __builtin_convertvector(floorU, Ints);
    const Ints y0 = __builtin_convertvector(floorV, Ints);
    const std::int32_t maskX = texture_.width - 1;
    const std::int32_t maskY = texture_.height - 1;
    // The 2 × 2 texels under each lane: row j, column i.
    const std::uint32_t* rows[2][2];
    std::int32_t columns[2][2];
    for (int lane = 0; lane < kLanes; ++lane) {
      rows[lane][0] = texture_.Row(y0[lane] & maskY);
      rows[lane][1] = texture_.Row((y0[lane] + 1) & maskY);
      columns[lane][0] = x0[lane] & maskX;
      columns[lane][1] = (x0[lane] + 1) & maskX;
    }
    Doubles texel[3][2][2];  // channel, row, column
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 2; ++i) {
        const std::uint32_t first = rows[0][j][columns[0][i]];
        const std::uint32_t second = rows[1][j][columns[1][i]];
        texel[0][j][i] = Doubles{kByte.of[first >> 16 & 0xFF], kByte.of[second >> 16 & 0xFF]};
        texel[1][j][i] = Doubles{kByte.of[first >> 8 & 0xFF], kByte.of[second >> 8 & 0xFF]};
        texel[2][j][i] = Doubles{kByte.of[first & 0xFF], kByte.of[second & 0xFF]};
      }
    }
    const Doubles weightX[2] = {1.0 - tx, tx};
    const Doubles weightY[2] = {1.0 - ty, ty};
    const Doubles weights[2][2] = {{weightX[0] * weightY[0], weightX[1] * weightY[0]},
                                   {weightX[0] * weightY[1], weightX[1] * weightY[1]}};
    Doubles sampled[3];
    for (int c = 0; c < 3; ++c) {
      sampled[c] = Splat(0.0) + texel[c][0][0] * weights[0][0];
      sampled[c] = sampled[c] + texel[c][0][1] * weights[0][1];
      sampled[c] = sampled[c] + texel[c][1][0] * weights[1][0];
      sampled[c] = sampled[c] + texel[c][1][1] * weights[1][1];
    }

    const Doubles colour[3] = {mix(v_[0].colour.r, v_[1].colour.r, v_[2].colour.r),
                               mix(v_[0].colour.g, v_[1].colour.g, v_[2].colour.g),
                               mix(v_[0].colour.b, v_[1].colour.b, v_[2].colour.b)};
    const Doubles alpha = mix(v_[0].colour.a, v_[1].colour.a, v_[2].colour.a);
    const Doubles destinationFactor = additive_ ? Splat(1.0) : 1.0 - alpha;
    const Doubles destination[3] = {
        Doubles{kByte.of[pixels[0] >> 16 & 0xFF], kByte.of[pixels[1] >> 16 & 0xFF]},
        Doubles{kByte.of[pixels[0] >> 8 & 0xFF], kByte.of[pixels[1] >> 8 & 0xFF]},
        Doubles{kByte.of[pixels[0] & 0xFF], kByte.of[pixels[1] & 0xFF]}};
    Ints bytes[3];
    for (int c = 0; c < 3; ++c) {
      const Doubles source = sampled[c] * colour[c];
      bytes[c] = ToBytes(source * alpha + destination[c] * destinationFactor);
    }
    const Ints packed = bytes[0] << 16 | bytes[1] << 8 | bytes[2];
    std::memcpy(pixels, &packed, sizeof packed);
    return true;
  }

  // One pixel exactly as the reference loop computes it, wrapping and all.
  void ShadeOne(const Edge (&edges)[3], std::uint32_t* row, std::int64_t x, std::int64_t py) {
    const std::int64_t px = x << kSubpixelBits;
    const double b0 = static_cast<double>(edges[0].At(px, py)) * inverseArea_;
    const double b1 = static_cast<double>(edges[1].At(px, py)) * inverseArea_;
    const double b2 = static_cast<double>(edges[2].At(px, py)) * inverseArea_;
    auto mix = [&](double a0, double a1, double a2) { return a0 * b0 + a1 * b1 + a2 * b2; };
    const double rhw = mix(v_[0].rhw, v_[1].rhw, v_[2].rhw);
    const double u = mix(uRhw_[0], uRhw_[1], uRhw_[2]) / rhw;
    const double t = mix(vRhw_[0], vRhw_[1], vRhw_[2]) / rhw;

    const double fu = u * texture_.width - 0.5;
    const double fv = t * texture_.height - 0.5;
    auto floorToTexel = [](double c) { return static_cast<std::int64_t>(std::floor(std::fmod(c, kTexelRange))); };
    auto wrap = [](std::int64_t texel, std::int32_t size) {
      const std::int64_t wrapped = texel % size;
      return static_cast<std::int32_t>(wrapped < 0 ? wrapped + size : wrapped);
    };
    const std::int64_t x0 = floorToTexel(fu);
    const std::int64_t y0 = floorToTexel(fv);
    const double tx = fu - std::floor(fu);
    const double ty = fv - std::floor(fv);
    const std::int32_t xs[2] = {wrap(x0, texture_.width), wrap(x0 + 1, texture_.width)};
    const std::int32_t ys[2] = {wrap(y0, texture_.height), wrap(y0 + 1, texture_.height)};
    double sum[3] = {0.0, 0.0, 0.0};
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 2; ++i) {
        const double weight = (i == 0 ? 1.0 - tx : tx) * (j == 0 ? 1.0 - ty : ty);
        const std::uint32_t pixel = texture_.Row(ys[j])[xs[i]];
        sum[0] += kByte.of[pixel >> 16 & 0xFF] * weight;
        sum[1] += kByte.of[pixel >> 8 & 0xFF] * weight;
        sum[2] += kByte.of[pixel & 0xFF] * weight;
      }
    }
    const double colour[3] = {mix(v_[0].colour.r, v_[1].colour.r, v_[2].colour.r),
                              mix(v_[0].colour.g, v_[1].colour.g, v_[2].colour.g),
                              mix(v_[0].colour.b, v_[1].colour.b, v_[2].colour.b)};
    const double alpha = mix(v_[0].colour.a, v_[1].colour.a, v_[2].colour.a);
    const double destinationFactor = additive_ ? 1.0 : 1.0 - alpha;
    const std::uint32_t destination = row[x];
    std::uint32_t result = 0;
    for (int c = 0; c < 3; ++c) {
      const int shift = 16 - 8 * c;
      const double d = kByte.of[destination >> shift & 0xFF];
      const double channel = std::clamp(sum[c] * colour[c] * alpha + d * destinationFactor, 0.0, 1.0);
      result |= static_cast<std::uint32_t>(channel * 255.0 + 0.5) << shift;
    }
    row[x] = result;
  }

  PixelSurface& target_;
  const std::array<FillVertex, 3>& v_;
  const PixelSurface& texture_;
  bool additive_;
  const Edge (*edges_)[3] = nullptr;
  std::int64_t minX_ = 0, maxX_ = -1;
  double inverseArea_ = 0.0;
  double uRhw_[3] = {};
  double vRhw_[3] = {};
};

bool StateSupported(const RasterState& state) {
  const bool modulatedAlpha = state.alphaOp == kOpModulate &&
                              ((state.alphaArg1 == kArgTexture && state.alphaArg2 == kArgDiffuse) ||
                               (state.alphaArg1 == kArgDiffuse && state.alphaArg2 == kArgTexture));
  return state.texture != nullptr && PowerOfTwo(state.texture->width) && PowerOfTwo(state.texture->height) &&
         state.alphaBlend && state.sourceBlend == kBlendSrcAlpha &&
         (state.destinationBlend == kBlendInvSrcAlpha || state.destinationBlend == kBlendOne) && modulatedAlpha;
}

}  // namespace

bool FillTriangleFast(PixelSurface& target, const std::array<FillVertex, 3>& v, const RasterState& state,
                      RowTeam* team) {
  if (!StateSupported(state)) return false;
  std::int64_t fx[3];
  std::int64_t fy[3];
  for (int i = 0; i < 3; ++i) {
    fx[i] = std::llround(v[i].x * kSubpixel);
    fy[i] = std::llround(v[i].y * kSubpixel);
  }
  const Edge edges[3] = {Edge(fx[1], fy[1], fx[2], fy[2]), Edge(fx[2], fy[2], fx[0], fy[0]),
                         Edge(fx[0], fy[0], fx[1], fy[1])};  // edge i lies opposite vertex i
  const std::int64_t area = edges[2].At(fx[2], fy[2]);
  const PixelSurface& texture = *state.texture;
  const double texels = std::abs((v[1].u - v[0].u) * (v[2].v - v[0].v) - (v[2].u - v[0].u) * (v[1].v - v[0].v)) *
                        texture.width * texture.height;
  const double pixels = static_cast<double>(area) / (kSubpixel * kSubpixel);
  if ((texels <= pixels ? state.magFilter : state.minFilter) != kFilterLinear) return false;
  if (area <= 0) return true;

  const auto toPixel = [](std::int64_t fixed, bool up) {
    const std::int64_t whole = fixed >> kSubpixelBits;  // floor
    return up && (fixed & ((1 << kSubpixelBits) - 1)) != 0 ? whole + 1 : whole;
  };
  const std::int64_t minX = std::max<std::int64_t>(0, toPixel(std::min({fx[0], fx[1], fx[2]}), true));
  const std::int64_t maxX = std::min<std::int64_t>(target.width - 1, toPixel(std::max({fx[0], fx[1], fx[2]}), false));
  const std::int64_t minY = std::max<std::int64_t>(0, toPixel(std::min({fy[0], fy[1], fy[2]}), true));
  const std::int64_t maxY =
      std::min<std::int64_t>(target.height - 1, toPixel(std::max({fy[0], fy[1], fy[2]}), false));
  if (minX > maxX || minY > maxY) return true;

  TriangleFiller filler(target, v, texture, state.destinationBlend == kBlendOne);
  filler.Fill(edges, area, minX, maxX, minY, maxY, team);
  return true;
}
