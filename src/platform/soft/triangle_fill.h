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
// their rows out over `team` when there is one.
bool FillTriangleFast(PixelSurface& target, const std::array<FillVertex, 3>& v, const RasterState& state,
                      RowTeam* team = nullptr);
