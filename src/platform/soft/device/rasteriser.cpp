/*
 * Turns one screen triangle into filled pixels, in two stages. SetUpTriangles takes a triangle
 * that needs no clipping straight to SetUpTriangle; others are lifted to homogeneous space, cut
 * against the near plane and the guard band, projected back and split into a fan. SetUpTriangle
 * snaps the corners to 1/256 pixel and derives edges, pixel box and interpolant planes from the
 * snapped positions. FillReference then tests and shades pixels from that set-up alone, and
 * DrawTriangle runs both stages over the whole target. Nothing is kept between calls.
 */
#include "platform/soft/device/rasteriser.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The nearest depth drawn, as a fraction of the triangle's farthest: what lies
// nearer the eye plane (or behind it) is clipped away.
constexpr double kNearestDepthFraction = 1e-6;

struct Colour {
  double r, g, b, a;
};

// A vertex in homogeneous screen space: (x·w, y·w, w) is linear in the world,
// so clipping interpolates every attribute along a straight line there.
struct ClipVertex {
  // Here x and y hold the position already multiplied by w; u and v are the plain texture
  // coordinates.
  double x, y, w;
  Colour colour;
  double u, v;
};

using Polygon = std::array<ClipVertex, 9>;  // a triangle clipped by five planes

Colour Unpack(std::uint32_t argb) {
  return {static_cast<double>(argb >> 16 & 0xFF), static_cast<double>(argb >> 8 & 0xFF),
          static_cast<double>(argb & 0xFF), static_cast<double>(argb >> 24)};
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
  // Walks the edges p to q, so corner order is kept. A plane adds at most one corner to a convex
  // polygon, so five planes turn 3 corners into at most 8. With a count of 0 the loop never runs
  // and 0 comes back.
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const ClipVertex& p = in[i];
    const ClipVertex& q = in[(i + 1) % count];
    const double dp = distance(p);
    const double dq = distance(q);
    if (dp >= 0.0) out[kept++] = p;
    // The signs differ here, so dp - dq cannot be zero: distances 3 and -1 cross at t = 0.75. When
    // dp is exactly 0 and q is outside, p is emitted twice; the empty fan triangle this makes is
    // dropped later by SetUpTriangle.
    if ((dp >= 0.0) != (dq >= 0.0)) out[kept++] = Lerp(p, q, dp / (dp - dq));
  }
  return kept;
}

// Clips against the eye's near side and the guard band; the result has positive w.
int ClipToTarget(Polygon& polygon, int count, std::int32_t width, std::int32_t height) {
  const double left = -kGuardBand;
  const double top = -kGuardBand;
  const double right = width + kGuardBand;
  const double bottom = height + kGuardBand;
  // Starting from 0 means a triangle wholly behind the eye gets a near limit of 0, and all its
  // corners, having negative w, are dropped.
  double farthest = 0.0;
  for (int i = 0; i < count; ++i) farthest = std::max(farthest, polygon[i].w);
  const double nearest = farthest * kNearestDepthFraction;
  Polygon scratch;
  // This cut must come first: the side tests stand for x / w against a limit, which holds only
  // once w is positive.
  count = ClipPolygon(polygon, count, scratch, [nearest](const ClipVertex& p) { return p.w - nearest; });
  count = ClipPolygon(scratch, count, polygon, [left](const ClipVertex& p) { return p.x - left * p.w; });
  count = ClipPolygon(polygon, count, scratch, [right](const ClipVertex& p) { return right * p.w - p.x; });
  count = ClipPolygon(scratch, count, polygon, [top](const ClipVertex& p) { return p.y - top * p.w; });
  count = ClipPolygon(polygon, count, scratch, [bottom](const ClipVertex& p) { return bottom * p.w - p.y; });
  // Five passes alternate between the two buffers, so the last result lies in scratch and has to
  // be copied back.
  polygon = scratch;
  return count;
}

RasterVertex FromClip(const ClipVertex& v) {
  return {v.x / v.w, v.y / v.w, 1.0 / v.w, v.colour.r, v.colour.g, v.colour.b, v.colour.a, v.u, v.v};
}

// Needs a non-zero rhw, which SetUpTriangles checks beforehand. A negative rhw gives a negative w,
// a point behind the eye.
ClipVertex ToClip(const ScreenVertex& v) {
  const double w = 1.0 / v.rhw;
  return {v.x * w, v.y * w, w, Unpack(v.diffuse), v.u, v.v};
}

FixedPlane ToFixed(const Plane& p) {
  // Slivers can have slopes beyond any level; such a slope only has to stay finite.
  auto fixed = [](double value) {
    // The limit keeps the conversion to 64 bits defined; the casts then keep the low 32 bits, as
    // the wrap-around planes expect. A slope of -1.5 levels becomes -98304, stored as 0xFFFE8000.
    const double limited = std::clamp(value * 65536.0, -0x1p62, 0x1p62);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(RoundToInteger(limited)));
  };
  return {fixed(p.atOrigin), fixed(p.perX), fixed(p.perY)};
}

}  // namespace

// Solves for the slopes from the differences to corner 0. `scale` is 256 over the doubled area in
// 1/256 pixel units, which makes them per pixel: values 0, 10, 0 at pixels (0,0), (10,0), (0,10)
// give perX = 1 and perY = 0. The value at (minX, minY) is extrapolated from corner `start`, a
// choice that affects rounding only.
Plane PlaneThrough(const double (&q)[3], const std::int64_t (&fx)[3], const std::int64_t (&fy)[3], double scale,
                   int start, std::int32_t minX, std::int32_t minY) {
  const double x1 = static_cast<double>(fx[1] - fx[0]), y1 = static_cast<double>(fy[1] - fy[0]);
  const double x2 = static_cast<double>(fx[2] - fx[0]), y2 = static_cast<double>(fy[2] - fy[0]);
  const double perX = ((q[1] - q[0]) * y2 - (q[2] - q[0]) * y1) * scale;
  const double perY = ((q[2] - q[0]) * x1 - (q[1] - q[0]) * x2) * scale;
  const double atOrigin = q[start] + perX * (minX - static_cast<double>(fx[start]) / kSubpixel) +
                          perY * (minY - static_cast<double>(fy[start]) / kSubpixel);
  return {atOrigin, perX, perY};
}

FloatPlane ToFloat(const Plane& p) {
  return {static_cast<float>(p.atOrigin), static_cast<float>(p.perX), static_cast<float>(p.perY)};
}

// Picks the rightmost corner, and the upper one where two share that x.
int PlaneStart(const std::int64_t (&fx)[3], const std::int64_t (&fy)[3]) {
  int start = 0;
  for (int i = 1; i < 3; ++i) {
    if (fx[i] > fx[start] || (fx[i] == fx[start] && fy[i] < fy[start])) start = i;
  }
  return start;
}

RasterVertex FromScreen(const ScreenVertex& v) {
  const Colour c = Unpack(v.diffuse);
  return {v.x, v.y, v.rhw, c.r, c.g, c.b, c.a, v.u, v.v};
}

// Returns false, with `t` only partly written, when the snapped triangle is empty or its box holds
// no pixel centre of the target.
bool SetUpTriangle(const RasterVertex (&v)[3], const RasterState& state, std::int32_t width, std::int32_t height,
                   TriangleSetup& t) {
  std::int64_t fx[3];
  std::int64_t fy[3];
  for (int i = 0; i < 3; ++i) {
    fx[i] = Snap(v[i].x);
    fy[i] = Snap(v[i].y);
  }
  t.edges[0] = MakeEdge(fx[1], fy[1], fx[2], fy[2]);
  t.edges[1] = MakeEdge(fx[2], fy[2], fx[0], fy[0]);
  t.edges[2] = MakeEdge(fx[0], fy[0], fx[1], fy[1]);
  // Twice the area, in squared 1/256 pixels. Snapping can flatten a sliver that had a positive
  // area before, so it is tested again here, ahead of the division by it below.
  const std::int64_t area = EdgeAt(t.edges[2], fx[2], fy[2]);
  if (area <= 0) return false;

  // Clamped in 64 bits before narrowing. Corners spanning x from 2.5 to 4.5 snap to 640 and 1152
  // and give pixels 3 to 4; a span from 2.25 to 2.75 gives 3 to 2, an empty box.
  t.minX = static_cast<std::int32_t>(std::max<std::int64_t>(0, FirstPixelFrom(std::min({fx[0], fx[1], fx[2]}))));
  t.maxX = static_cast<std::int32_t>(std::min<std::int64_t>(width - 1, LastPixelTo(std::max({fx[0], fx[1], fx[2]}))));
  t.minY = static_cast<std::int32_t>(std::max<std::int64_t>(0, FirstPixelFrom(std::min({fy[0], fy[1], fy[2]}))));
  t.maxY = static_cast<std::int32_t>(std::min<std::int64_t>(height - 1, LastPixelTo(std::max({fy[0], fy[1], fy[2]}))));
  if (t.minX > t.maxX || t.minY > t.maxY) return false;

  t.state = state;
  t.bilinear = false;
  const PixelSurface* texture = state.texture;
  double sScale = 0.0;
  double tScale = 0.0;
  if (texture != nullptr) {
    // Both figures are twice the true area, so they compare directly.
    const double texels = std::abs((v[1].u - v[0].u) * (v[2].v - v[0].v) - (v[2].u - v[0].u) * (v[1].v - v[0].v)) *
                          texture->width * texture->height;
    const double pixels = static_cast<double>(area) / (kSubpixel * kSubpixel);
    t.bilinear = Bilinear(state, texels, pixels);
    sScale = texture->width * kSubpixel;
    tScale = texture->height * kSubpixel;
  }
  const double scale = kSubpixel / static_cast<double>(area);
  const int start = PlaneStart(fx, fy);
  auto plane = [&](auto value) {
    const double q[3] = {value(v[0]), value(v[1]), value(v[2])};
    return PlaneThrough(q, fx, fy, scale, start, t.minX, t.minY);
  };
  // u and v are not linear on the screen under perspective, but their products with rhw are;
  // ShadePixel divides rhw out again per pixel. Colours are interpolated on the screen without
  // that correction.
  t.rhw = ToFloat(plane([](const RasterVertex& p) { return p.rhw; }));
  t.s = ToFloat(plane([sScale](const RasterVertex& p) { return p.u * p.rhw * sScale; }));
  t.t = ToFloat(plane([tScale](const RasterVertex& p) { return p.v * p.rhw * tScale; }));
  t.colour[0] = ToFixed(plane([](const RasterVertex& p) { return p.r; }));
  t.colour[1] = ToFixed(plane([](const RasterVertex& p) { return p.g; }));
  t.colour[2] = ToFixed(plane([](const RasterVertex& p) { return p.b; }));
  t.colour[3] = ToFixed(plane([](const RasterVertex& p) { return p.a; }));
  return true;
}


bool SetUpUnclipped(std::int32_t width, std::int32_t height, const ScreenVertex& a, const ScreenVertex& b,
                    const ScreenVertex& c, const RasterState& state, TriangleSetup& setup) {
  const RasterVertex v[3] = {FromScreen(a), FromScreen(b), FromScreen(c)};
  if (SignedArea(v, 3) <= 0.0) return false;  // counter-clockwise or empty
  return SetUpTriangle(v, state, width, height, setup);
}

// Returns how many set-ups were written, from the front of `setups`; 0 means nothing to draw.
int SetUpTriangles(std::int32_t width, std::int32_t height, const ScreenVertex& a, const ScreenVertex& b,
                   const ScreenVertex& c, const RasterState& state, TriangleSetups& setups) {
  if (Unclipped(width, height, a, b, c)) return SetUpUnclipped(width, height, a, b, c, state, setups[0]) ? 1 : 0;
  if (!Finite(a) || !Finite(b) || !Finite(c) || a.rhw == 0.0f || b.rhw == 0.0f || c.rhw == 0.0f) return 0;
  if (width <= 0 || height <= 0) return 0;

  std::array<RasterVertex, 9> polygon;
  Polygon clipped{ToClip(a), ToClip(b), ToClip(c)};
  const int count = ClipToTarget(clipped, 3, width, height);
  for (int i = 0; i < count; ++i) polygon[i] = FromClip(clipped[i]);
  if (count < 3 || SignedArea(polygon.data(), count) <= 0.0) return 0;  // counter-clockwise or empty

  int made = 0;
  // Five corners give the fans 0-1-2, 0-2-3 and 0-3-4. `made` advances only on success, so the
  // slot of a rejected piece is reused.
  for (int i = 1; i + 1 < count; ++i) {
    const RasterVertex fan[3] = {polygon[0], polygon[i], polygon[i + 1]};
    if (SetUpTriangle(fan, state, width, height, setups[static_cast<std::size_t>(made)])) ++made;
  }
  return made;
}

// `top` and `bottom` are both inclusive. Planes are evaluated from the triangle's own origin, not
// from `top`, so drawing in bands yields the same pixels as drawing at once.
void FillReference(PixelSurface& target, const TriangleSetup& triangle, std::int32_t top, std::int32_t bottom) {
  for (std::int32_t y = std::max(top, triangle.minY); y <= std::min(bottom, triangle.maxY); ++y) {
    std::uint32_t* row = target.Row(y);
    const std::int64_t py = std::int64_t{y} << kSubpixelBits;
    for (std::int32_t x = triangle.minX; x <= triangle.maxX; ++x) {
      const std::int64_t px = std::int64_t{x} << kSubpixelBits;
      bool inside = true;
      // Edge values are integers, so a bias of -1 turns "at least 0" into "above 0". A centre
      // exactly on an edge shared by two triangles therefore belongs to just one of them, and is
      // blended once.
      for (const EdgeFunction& edge : triangle.edges) inside = inside && EdgeAt(edge, px, py) + edge.bias >= 0;
      if (inside) row[x] = ShadePixel(triangle, x, y, row[x]);
    }
  }
}

void DrawTriangle(PixelSurface& target, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                  const RasterState& state) {
  TriangleSetups setups;
  const int count = SetUpTriangles(target.width, target.height, a, b, c, state, setups);
  for (int i = 0; i < count; ++i) FillReference(target, setups[static_cast<std::size_t>(i)], 0, target.height - 1);
}
