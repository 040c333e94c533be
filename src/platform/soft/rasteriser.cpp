/*
 * Draws one textured, shaded triangle into a surface. DrawTriangle takes the vertices as they are
 * when all three lie inside the guard band; otherwise it lifts them to homogeneous space, clips
 * them against five planes and projects them back. The resulting polygon is tested for winding
 * once and cut into a fan, whose pieces go to FillTriangleFast or, where that is not requested or
 * declines, to FillTriangle. FillTriangle tests the pixels of the bounding box, samples the
 * texture and blends with what the target already holds, so the order of draws matters.
 */
#include "platform/soft/rasteriser.h"

#include "platform/soft/triangle_fill.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Direct3D 7's values.
constexpr std::uint32_t kFilterLinear = 2;     // D3DTFG_LINEAR, D3DTFN_LINEAR
constexpr std::uint32_t kBlendZero = 1;        // D3DBLEND_ZERO
constexpr std::uint32_t kBlendOne = 2;         // D3DBLEND_ONE
constexpr std::uint32_t kBlendSrcAlpha = 5;    // D3DBLEND_SRCALPHA
constexpr std::uint32_t kBlendInvSrcAlpha = 6; // D3DBLEND_INVSRCALPHA
constexpr std::uint32_t kOpSelectArg2 = 3;     // D3DTOP_SELECTARG2
constexpr std::uint32_t kOpModulate = 4;       // D3DTOP_MODULATE
constexpr std::uint32_t kArgTexture = 2;       // D3DTA_TEXTURE

constexpr int kSubpixelBits = 8;
constexpr double kSubpixel = 1 << kSubpixelBits;
// Clipping keeps every vertex within this many pixels of the target, which
// bounds the fixed-point edge functions; the margin keeps clipped edges off the target.
constexpr double kGuardBand = 256.0;
// The nearest depth drawn, as a fraction of the triangle's farthest: what lies
// nearer the eye plane (or behind it) is clipped away.
constexpr double kNearestDepthFraction = 1e-6;

struct Colour {
  double r, g, b, a;
};

// A vertex in homogeneous screen space: (x·w, y·w, w) is linear in the world,
// so clipping interpolates every attribute along a straight line there.
struct ClipVertex {
  double x, y, w;
  Colour colour;
  double u, v;
};

// A vertex ready to rasterise.
struct RasterVertex {
  double x, y, rhw;
  Colour colour;
  double u, v;
};

using Polygon = std::array<ClipVertex, 9>;  // a triangle clipped by five planes

// Shifts bind tighter than the mask. 0x80FF0000 gives r = 1, g = b = 0 and a = 128/255, about
// 0.502.
Colour Unpack(std::uint32_t argb) {
  return {(argb >> 16 & 0xFF) / 255.0, (argb >> 8 & 0xFF) / 255.0, (argb & 0xFF) / 255.0, (argb >> 24) / 255.0};
}

// Infinities and NaN must be stopped here, since they would defeat the later comparisons and the
// conversion to fixed point.
bool Finite(const ScreenVertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.rhw) && std::isfinite(v.u) && std::isfinite(v.v);
}

ClipVertex Lerp(const ClipVertex& p, const ClipVertex& q, double t) {
  auto mix = [t](double a, double b) { return a + (b - a) * t; };
  return {mix(p.x, q.x),
          mix(p.y, q.y),
          mix(p.w, q.w),
          {mix(p.colour.r, q.colour.r), mix(p.colour.g, q.colour.g), mix(p.colour.b, q.colour.b),
           mix(p.colour.a, q.colour.a)},
          mix(p.u, q.u),
          mix(p.v, q.v)};
}

// Keeps the part of the polygon where distance(vertex) ≥ 0.
template <typename Distance>
int ClipPolygon(const Polygon& in, int count, Polygon& out, Distance distance) {
  // The two arrays must differ, because `out` is written while `in` is still being read. A plane
  // adds at most one vertex to a convex polygon, so a triangle has at most 8 after five planes and
  // fits the array. With a count of 0 the loop never reaches the modulo.
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const ClipVertex& p = in[i];
    const ClipVertex& q = in[(i + 1) % count];
    const double dp = distance(p);
    const double dq = distance(q);
    if (dp >= 0.0) out[kept++] = p;
    // The edge crosses the plane, so the crossing point is added. With distances 3 and -1, t is 3
    // / 4. The signs differ, so the divisor cannot be zero. A vertex exactly on the plane may come
    // out twice, which only adds an empty fan piece.
    if ((dp >= 0.0) != (dq >= 0.0)) out[kept++] = Lerp(p, q, dp / (dp - dq));
  }
  return kept;
}

// Clips against the eye's near side and the guard band; the result has positive w.
int ClipToTarget(Polygon& polygon, int count, const PixelSurface& target) {
  const double left = -kGuardBand;
  const double top = -kGuardBand;
  const double right = target.width + kGuardBand;
  const double bottom = target.height + kGuardBand;
  // If no vertex has positive w this stays 0, and the first pass then removes the whole polygon.
  double farthest = 0.0;
  for (int i = 0; i < count; ++i) farthest = std::max(farthest, polygon[i].w);
  const double nearest = farthest * kNearestDepthFraction;
  Polygon scratch;
  count = ClipPolygon(polygon, count, scratch, [nearest](const ClipVertex& p) { return p.w - nearest; });
  // The near plane has to go first: this form equals x / w ≥ left only while w is positive. For
  // x·w = -600 and w = 2 the distance is -600 + 512 = -88, so the point, at x = -300, is outside.
  count = ClipPolygon(scratch, count, polygon, [left](const ClipVertex& p) { return p.x - left * p.w; });
  count = ClipPolygon(polygon, count, scratch, [right](const ClipVertex& p) { return right * p.w - p.x; });
  count = ClipPolygon(scratch, count, polygon, [top](const ClipVertex& p) { return p.y - top * p.w; });
  count = ClipPolygon(polygon, count, scratch, [bottom](const ClipVertex& p) { return bottom * p.w - p.y; });
  // Five passes alternate between the two buffers, so the last result sits in scratch and must be
  // copied back.
  polygon = scratch;
  return count;
}

// Decides whether clipping can be skipped. Skipping it also keeps the coordinates exactly as
// given, without the rounding of a trip through w and back.
bool InsideGuardBand(const ScreenVertex& v, const PixelSurface& target) {
  return v.rhw > 0.0f && v.x >= -kGuardBand && v.y >= -kGuardBand &&
         v.x <= target.width + kGuardBand && v.y <= target.height + kGuardBand;
}

RasterVertex FromScreen(const ScreenVertex& v) {
  return {v.x, v.y, v.rhw, Unpack(v.diffuse), v.u, v.v};
}

// Undoes ToClip. The division relies on the near-plane clip having left only positive w.
RasterVertex FromClip(const ClipVertex& v) {
  return {v.x / v.w, v.y / v.w, 1.0 / v.w, v.colour, v.u, v.v};
}

// DrawTriangle has already refused an rhw of 0. A negative one gives a negative w, which the
// near-plane clip removes.
ClipVertex ToClip(const ScreenVertex& v) {
  const double w = 1.0 / v.rhw;
  return {v.x * w, v.y * w, w, Unpack(v.diffuse), v.u, v.v};
}

// The remainder takes the sign of the dividend in C++, so with size 64 texel -1 gives -1 and is
// moved to 63, while 64 gives 0. The size must be positive.
std::uint32_t Wrap(std::int64_t texel, std::int32_t size) {
  const std::int64_t wrapped = texel % size;
  return static_cast<std::uint32_t>(wrapped < 0 ? wrapped + size : wrapped);
}

Colour Texel(const PixelSurface& texture, std::uint32_t x, std::uint32_t y) {
  const std::uint32_t pixel = texture.Row(static_cast<std::int32_t>(y))[x];
  return {(pixel >> 16 & 0xFF) / 255.0, (pixel >> 8 & 0xFF) / 255.0, (pixel & 0xFF) / 255.0, 1.0};
}

// A plain cast would round towards zero and put -0.25 in texel 0; floor puts it in texel -1, which
// Wrap then takes to the far edge.
std::int64_t FloorToTexel(double coordinate) {
  // Far-wrapped coordinates are brought near 0 first (the textures' sizes divide
  // 2^20), so the conversion cannot overflow.
  return static_cast<std::int64_t>(std::floor(std::fmod(coordinate, 1 << 20)));
}

Colour SamplePoint(const PixelSurface& texture, double u, double v) {
  return Texel(texture, Wrap(FloorToTexel(u * texture.width), texture.width),
               Wrap(FloorToTexel(v * texture.height), texture.height));
}

Colour SampleBilinear(const PixelSurface& texture, double u, double v) {
  // The half moves texel centres onto whole numbers. At u = 0.5 and width 4, fu is 1.5, so texels
  // 1 and 2 get half the weight each.
  const double fu = u * texture.width - 0.5;
  const double fv = v * texture.height - 0.5;
  const std::int64_t x0 = FloorToTexel(fu);
  const std::int64_t y0 = FloorToTexel(fv);
  const double tx = fu - std::floor(fu);
  const double ty = fv - std::floor(fv);
  // Each neighbour is wrapped by itself, so the last column blends with column 0 and repeated
  // textures show no seam.
  const std::uint32_t xs[2] = {Wrap(x0, texture.width), Wrap(x0 + 1, texture.width)};
  const std::uint32_t ys[2] = {Wrap(y0, texture.height), Wrap(y0 + 1, texture.height)};
  Colour sum{0.0, 0.0, 0.0, 1.0};
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      const double weight = (i == 0 ? 1.0 - tx : tx) * (j == 0 ? 1.0 - ty : ty);
      const Colour texel = Texel(texture, xs[i], ys[j]);
      sum.r += texel.r * weight;
      sum.g += texel.g * weight;
      sum.b += texel.b * weight;
    }
  }
  return sum;
}

double AlphaArgument(std::uint32_t argument, double textureAlpha, double vertexAlpha) {
  // At stage 0 the current value is the vertex colour.
  return argument == kArgTexture ? textureAlpha : vertexAlpha;
}

// Operations other than the two tested, including the default of 2, yield the first argument.
double Opacity(const RasterState& state, double textureAlpha, double vertexAlpha) {
  const double first = AlphaArgument(state.alphaArg1, textureAlpha, vertexAlpha);
  const double second = AlphaArgument(state.alphaArg2, textureAlpha, vertexAlpha);
  if (state.alphaOp == kOpModulate) return first * second;
  if (state.alphaOp == kOpSelectArg2) return second;
  return first;
}

// Both factors come from the source's alpha, even the one applied to the destination. Unlisted
// modes act as kBlendOne.
double BlendFactor(std::uint32_t blend, double alpha) {
  switch (blend) {
    case kBlendZero: return 0.0;
    case kBlendSrcAlpha: return alpha;
    case kBlendInvSrcAlpha: return 1.0 - alpha;
    case kBlendOne: break;
  }
  return 1.0;
}

// Clamping before the conversion keeps an overbright sum from spilling into the neighbouring
// channel's bits. A channel of 0.5 becomes 127.5 + 0.5 = 128.
std::uint32_t ToByte(double channel) {
  const double clamped = std::clamp(channel, 0.0, 1.0);
  return static_cast<std::uint32_t>(clamped * 255.0 + 0.5);
}

// Without blending the source replaces the pixel and its alpha is ignored; either way the top byte
// is stored as 0. With source alpha and one as factors, a channel of 0.5 at alpha 0.5 over a
// stored 100 gives 63.75 + 100, stored as 164.
std::uint32_t Blend(const RasterState& state, const Colour& source, std::uint32_t destination) {
  if (!state.alphaBlend) return ToByte(source.r) << 16 | ToByte(source.g) << 8 | ToByte(source.b);
  const double sourceFactor = BlendFactor(state.sourceBlend, source.a);
  const double destinationFactor = BlendFactor(state.destinationBlend, source.a);
  const Colour d = Unpack(destination);
  return ToByte(source.r * sourceFactor + d.r * destinationFactor) << 16 |
         ToByte(source.g * sourceFactor + d.g * destinationFactor) << 8 |
         ToByte(source.b * sourceFactor + d.b * destinationFactor);
}

// A directed edge in fixed-point units. The integer arithmetic is exact, and two triangles sharing
// an edge run along it in opposite directions, so exactly one has bias 0 there: pixels on the seam
// are drawn once, with neither gap nor overlap.
struct Edge {
  std::int64_t x0, y0, dx, dy;
  std::int64_t bias;  // 0 on top and left edges, which own the pixels on them; -1 elsewhere

  Edge(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by)
      : x0(ax), y0(ay), dx(bx - ax), dy(by - ay) {
    const bool topEdge = dy == 0 && dx > 0;
    const bool leftEdge = dy < 0;
    bias = topEdge || leftEdge ? 0 : -1;
  }
  // Positive inside a clockwise triangle (y down).
  std::int64_t At(std::int64_t px, std::int64_t py) const { return dx * (py - y0) - dy * (px - x0); }
};

// A clockwise triangle, vertices already inside the guard band.
void FillTriangle(PixelSurface& target, const RasterVertex (&v)[3], const RasterState& state) {
  std::int64_t fx[3];
  std::int64_t fy[3];
  for (int i = 0; i < 3; ++i) {
    fx[i] = std::llround(v[i].x * kSubpixel);
    fy[i] = std::llround(v[i].y * kSubpixel);
  }
  const Edge edges[3] = {Edge(fx[1], fy[1], fx[2], fy[2]), Edge(fx[2], fy[2], fx[0], fy[0]),
                         Edge(fx[0], fy[0], fx[1], fy[1])};  // edge i lies opposite vertex i
  // Twice the area, in units of 1/65536 square pixel. Snapping can flatten a sliver that passed
  // the earlier winding test, and the return below also prevents a division by zero.
  const std::int64_t area = edges[2].At(fx[2], fy[2]);
  if (area <= 0) return;

  // Rounds to whole pixels inwards from both ends: 10.5 is held as 2688 and becomes 11 as a
  // minimum but 10 as a maximum, while a whole 10 stays 10 in both.
  const auto toPixel = [](std::int64_t fixed, bool up) {
    const std::int64_t whole = fixed >> kSubpixelBits;  // floor
    return up && (fixed & ((1 << kSubpixelBits) - 1)) != 0 ? whole + 1 : whole;
  };
  const std::int64_t minX = std::max<std::int64_t>(0, toPixel(std::min({fx[0], fx[1], fx[2]}), true));
  const std::int64_t maxX = std::min<std::int64_t>(target.width - 1, toPixel(std::max({fx[0], fx[1], fx[2]}), false));
  const std::int64_t minY = std::max<std::int64_t>(0, toPixel(std::min({fy[0], fy[1], fy[2]}), true));
  const std::int64_t maxY =
      std::min<std::int64_t>(target.height - 1, toPixel(std::max({fy[0], fy[1], fy[2]}), false));
  if (minX > maxX || minY > maxY) return;

  const PixelSurface* texture = state.texture;
  bool bilinear = false;
  if (texture != nullptr) {
    // Both figures are twice an area, so they compare directly. Half of a 32 by 32 texture over
    // half of a 64 by 64 square gives 1024 texels against 4096 pixels, so magFilter applies. The
    // choice holds for the whole triangle.
    const double texels = std::abs((v[1].u - v[0].u) * (v[2].v - v[0].v) - (v[2].u - v[0].u) * (v[1].v - v[0].v)) *
                          texture->width * texture->height;
    const double pixels = static_cast<double>(area) / (kSubpixel * kSubpixel);
    bilinear = (texels <= pixels ? state.magFilter : state.minFilter) == kFilterLinear;
  }

  const double inverseArea = 1.0 / static_cast<double>(area);
  for (std::int64_t y = minY; y <= maxY; ++y) {
    std::uint32_t* row = target.Row(static_cast<std::int32_t>(y));
    for (std::int64_t x = minX; x <= maxX; ++x) {
      const std::int64_t px = x << kSubpixelBits;
      const std::int64_t py = y << kSubpixelBits;
      std::int64_t e[3];
      bool inside = true;
      for (int i = 0; i < 3; ++i) {
        e[i] = edges[i].At(px, py);
        // The bias serves this test alone: with -1, a value of 0 fails and 1 passes. The weights
        // below use the unbiased values, which add up to the area.
        inside = inside && e[i] + edges[i].bias >= 0;
      }
      if (!inside) continue;

      // An edge value over the area is the weight of the opposite vertex, so the three weights sum
      // to 1 apart from rounding.
      const double b0 = static_cast<double>(e[0]) * inverseArea;
      const double b1 = static_cast<double>(e[1]) * inverseArea;
      const double b2 = static_cast<double>(e[2]) * inverseArea;
      auto mix = [&](double a0, double a1, double a2) { return a0 * b0 + a1 * b1 + a2 * b2; };
      Colour colour{mix(v[0].colour.r, v[1].colour.r, v[2].colour.r), mix(v[0].colour.g, v[1].colour.g, v[2].colour.g),
                    mix(v[0].colour.b, v[1].colour.b, v[2].colour.b), mix(v[0].colour.a, v[1].colour.a, v[2].colour.a)};
      // Opaque white leaves the vertex colour unchanged in the product when there is no texture.
      Colour texel{1.0, 1.0, 1.0, 1.0};
      if (texture != nullptr) {
        // On the screen u·rhw and rhw are linear but u is not, hence the division. Halfway between
        // u = 0 at rhw 1 and u = 1 at rhw 0.5, the result is 0.25 / 0.75, a third rather than a
        // half. The vertex colour above is mixed without this correction.
        const double rhw = mix(v[0].rhw, v[1].rhw, v[2].rhw);
        const double u = mix(v[0].u * v[0].rhw, v[1].u * v[1].rhw, v[2].u * v[2].rhw) / rhw;
        const double t = mix(v[0].v * v[0].rhw, v[1].v * v[1].rhw, v[2].v * v[2].rhw) / rhw;
        texel = bilinear ? SampleBilinear(*texture, u, t) : SamplePoint(*texture, u, t);
      }
      const Colour source{texel.r * colour.r, texel.g * colour.g, texel.b * colour.b,
                          Opacity(state, texel.a, colour.a)};
      row[x] = Blend(state, source, row[x]);
    }
  }
}

FillVertex ForFastFill(const RasterVertex& v) {
  return {v.x, v.y, v.rhw, {v.colour.r, v.colour.g, v.colour.b, v.colour.a}, v.u, v.v};
}
std::array<FillVertex, 3> ForFastFill(const RasterVertex (&v)[3]) {
  return {ForFastFill(v[0]), ForFastFill(v[1]), ForFastFill(v[2])};
}

// The shoelace sum, twice the area and positive for clockwise order with y down: (0,0), (4,0),
// (0,4) gives 16.
double SignedArea(const RasterVertex* v, int count) {
  double twice = 0.0;
  for (int i = 0; i < count; ++i) {
    const RasterVertex& p = v[i];
    const RasterVertex& q = v[(i + 1) % count];
    twice += p.x * q.y - q.x * p.y;
  }
  return twice;
}

}  // namespace

void DrawTriangle(PixelSurface& target, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                  const RasterState& state, RasterPath path, RowTeam* team) {
  // A zero rhw is refused because ToClip divides by it.
  if (!Finite(a) || !Finite(b) || !Finite(c) || a.rhw == 0.0f || b.rhw == 0.0f || c.rhw == 0.0f) return;
  if (target.width <= 0 || target.height <= 0) return;

  std::array<RasterVertex, 9> polygon;
  int count = 3;
  if (InsideGuardBand(a, target) && InsideGuardBand(b, target) && InsideGuardBand(c, target)) {
    polygon[0] = FromScreen(a);
    polygon[1] = FromScreen(b);
    polygon[2] = FromScreen(c);
  } else {
    Polygon clipped{ToClip(a), ToClip(b), ToClip(c)};
    count = ClipToTarget(clipped, 3, target);
    for (int i = 0; i < count; ++i) polygon[i] = FromClip(clipped[i]);
  }
  // Winding is judged after clipping, when the vertices have positive w; a vertex behind the eye
  // would project to a misleading place.
  if (count < 3 || SignedArea(polygon.data(), count) <= 0.0) return;  // counter-clockwise or empty

  // Five vertices give the pieces (0,1,2), (0,2,3) and (0,3,4). The polygon is convex, so the
  // pieces do not overlap and no pixel is blended twice.
  for (int i = 1; i + 1 < count; ++i) {
    const RasterVertex fan[3] = {polygon[0], polygon[i], polygon[i + 1]};
    // A false result must mean that nothing was drawn, since the reference loop then fills the
    // same piece in full.
    if (path == RasterPath::Fast && FillTriangleFast(target, ForFastFill(fan), state, team)) continue;
    FillTriangle(target, fan, state);
  }
}
