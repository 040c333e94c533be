#pragma once
#include <array>
#include <cstdint>

#include "platform/soft/pixel_surface.h"
#include "platform/soft/rasteriser.h"
#include "platform/soft/row_team.h"

// A triangle's vertex once set up and clipped, in the rasteriser's terms.
struct FillColour {
  double r, g, b, a;
};
struct FillVertex {
  double x, y, rhw;
  FillColour colour;
  double u, v;
};

// Fills a clockwise triangle whose vertices lie inside the guard band with
// exactly the pixels the rasteriser's reference loop gives it, two pixels at
// a time: the same double operations in the same order, on spans found from
// the edge functions instead of a test at every pixel. Takes bilinear,
// blended, textured triangles with power-of-two textures (the floor); for
// anything else it draws nothing and gives false. Large triangles share
// their rows out over `team` when there is one. The widest vectors the
// processor has are used (four lanes with AVX2, else two); the pixels are
// the same either way, and tests ask for the narrow build too.
enum class FillWidth : std::uint8_t { Widest, TwoLanes };
bool FillTriangleFast(PixelSurface& target, const std::array<FillVertex, 3>& v, const RasterState& state,
                      RowTeam* team = nullptr, FillWidth width = FillWidth::Widest);

// A triangle snapped to the rasteriser's 1/256 pixel, with twice its area and
// its bounding box of pixels within the target.
struct SnappedTriangle {
  std::int64_t x[3], y[3];
  std::int64_t area;
  std::int64_t minX, maxX, minY, maxY;
};
// The four-lane build, only where the processor has AVX2.
void FillSnappedFourLanes(PixelSurface& target, const std::array<FillVertex, 3>& v, const PixelSurface& texture,
                          bool additive, const SnappedTriangle& t, RowTeam* team);
