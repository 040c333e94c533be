#pragma once
#include <cstdint>

#include "platform/screen_vertex.h"
#include "platform/soft/pixel_surface.h"

// What a triangle is drawn with: Direct3D 7's render and stage-0 states that
// this program touches, in Direct3D's own values, with its defaults.
struct RasterState {
  const PixelSurface* texture = nullptr;  // none: texture arguments read opaque white
  std::uint32_t magFilter = 1;            // D3DTFG_POINT
  std::uint32_t minFilter = 1;            // D3DTFN_POINT
  bool alphaBlend = false;
  std::uint32_t sourceBlend = 2;       // D3DBLEND_ONE
  std::uint32_t destinationBlend = 1;  // D3DBLEND_ZERO
  std::uint32_t alphaOp = 2;           // D3DTOP_SELECTARG1
  std::uint32_t alphaArg1 = 2;         // D3DTA_TEXTURE
  std::uint32_t alphaArg2 = 1;         // D3DTA_CURRENT
};

// How a triangle's pixels are filled once it is set up and clipped: the
// reference loop alone, or fast span fillers where they apply, which give
// the same pixels (and may share large triangles' rows out over a team of threads).
enum class RasterPath : std::uint8_t { Reference, Fast };
class RowTeam;

// Draws one triangle of pre-transformed vertices into `target`, with
// Direct3D 7's conventions for them:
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
// - blending per channel in 0..1, clamped to 1, stored rounded to 8 bits.
// Vertices with w at or behind the eye (rhw ≤ 0) or far off the target are
// clipped in homogeneous space, so that nothing is drawn behind the eye and
// nothing is written outside the target; a vertex that is not a finite
// number drops its triangle.
void DrawTriangle(PixelSurface& target, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                  const RasterState& state, RasterPath path = RasterPath::Reference, RowTeam* team = nullptr);
