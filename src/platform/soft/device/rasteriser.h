#pragma once
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/screen_vertex.h"
#include "platform/soft/surface/pixel_surface.h"
#include "platform/soft/device/raster_rules.h"

// A triangle of pre-transformed vertices is drawn with Direct3D 7's
// conventions for them:
// - pixel centres lie at integer coordinates; a pixel is covered when its
//   centre is inside, or on a top or left edge (the top-left fill rule);
//   vertices are snapped to 1/256 pixel first;
// - triangles counter-clockwise on the screen (y down) are culled;
// - colour = texture × Gouraud-interpolated vertex colour; opacity from the
//   alpha operation; texture coordinates perspective-correct by rhw, with
//   wrap addressing, texel centres at (i + 0.5) / size;
// - the filter is the magnification one where the triangle shows fewer
//   texels than it covers pixels, else the minification one;
// - no depth test: z is ignored, painting order decides;
// - the pixel arithmetic of raster_rules.h.
// Vertices with w at or behind the eye (rhw ≤ 0) or far off the target are
// clipped in homogeneous space, so that nothing is drawn behind the eye and
// nothing is written outside the target; a vertex that is not a finite
// number drops its triangle.

// The triangles a screen triangle is filled as (its clipped polygon's fan),
// set up for a target of the given size; gives how many.
using TriangleSetups = std::array<TriangleSetup, 7>;
int SetUpTriangles(std::int32_t width, std::int32_t height, const ScreenVertex& a, const ScreenVertex& b,
                   const ScreenVertex& c, const RasterState& state, TriangleSetups& setups);

inline bool Finite(const ScreenVertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.rhw) && std::isfinite(v.u) && std::isfinite(v.v);
}
inline bool InsideGuardBand(const ScreenVertex& v, std::int32_t width, std::int32_t height) {
  return v.rhw > 0.0f && v.x >= -kGuardBand && v.y >= -kGuardBand && v.x <= width + kGuardBand &&
         v.y <= height + kGuardBand;
}
// Whether SetUpTriangles takes the triangle as it is, without clipping: its
// vertices finite, in front of the eye and inside the guard band of a
// non-empty target. Such a triangle's one set-up is SetUpUnclipped's.
inline bool Unclipped(std::int32_t width, std::int32_t height, const ScreenVertex& a, const ScreenVertex& b,
                      const ScreenVertex& c) {
  // InsideGuardBand holds only in front of the eye, so rhw is not 0 either.
  return Finite(a) && Finite(b) && Finite(c) && width > 0 && height > 0 && InsideGuardBand(a, width, height) &&
         InsideGuardBand(b, width, height) && InsideGuardBand(c, width, height);
}
// False when it is culled or covers no pixel.
bool SetUpUnclipped(std::int32_t width, std::int32_t height, const ScreenVertex& a, const ScreenVertex& b,
                    const ScreenVertex& c, const RasterState& state, TriangleSetup& setup);

// The steps of SetUpTriangles for a triangle that needs neither clipping nor
// culling (finite, in front of the eye, inside the guard band, clockwise):
// its vertices as the rasteriser takes them, and its set-up, false when it
// covers no pixel.
RasterVertex FromScreen(const ScreenVertex& v);
bool SetUpTriangle(const RasterVertex (&v)[3], const RasterState& state, std::int32_t width, std::int32_t height,
                   TriangleSetup& triangle);

// The set-up's own rules, for the sprite path to follow step for step.
// Twice the signed area of a polygon: positive when it runs clockwise (y down).
inline double SignedArea(const RasterVertex* v, int count) {
  double twice = 0.0;
  for (int i = 0; i < count; ++i) {
    const RasterVertex& p = v[i];
    const RasterVertex& q = v[(i + 1) % count];
    twice += p.x * q.y - q.x * p.y;
  }
  return twice;
}
// A value given at three vertices snapped to (fx, fy), as a plane over the
// pixels relative to (minX, minY), in doubles; `scale` is 256 over twice the
// area. The value at the origin is taken from vertex `start` (PlaneStart):
// triangles that share it and their slopes, as a screen-aligned quad's halves
// do, get the same plane.
struct Plane {
  double atOrigin, perX, perY;
};
Plane PlaneThrough(const double (&q)[3], const std::int64_t (&fx)[3], const std::int64_t (&fy)[3], double scale,
                   int start, std::int32_t minX, std::int32_t minY);
FloatPlane ToFloat(const Plane& p);
// The rightmost vertex, the upper of two.
int PlaneStart(const std::int64_t (&fx)[3], const std::int64_t (&fy)[3]);
// Whether a triangle showing `texels` texels over `pixels` pixels is filtered
// bilinearly: by the magnification filter where it shows no more texels than
// it covers pixels, else by the minification one.
inline bool Bilinear(const RasterState& state, double texels, double pixels) {
  static_assert(d3d::kMagLinear == d3d::kMinLinear);
  return (texels <= pixels ? state.magFilter : state.minFilter) == d3d::kMagLinear;
}

// One set-up triangle filled pixel by pixel, rows `top` to `bottom` only:
// the reference the span fillers are held to.
void FillReference(PixelSurface& target, const TriangleSetup& triangle, std::int32_t top, std::int32_t bottom);

// Draws one triangle into `target` with the reference loop.
void DrawTriangle(PixelSurface& target, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                  const RasterState& state);
