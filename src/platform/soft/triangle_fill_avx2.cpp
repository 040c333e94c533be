// The four-lane build of the span filler, compiled for AVX2 and used only
// where the processor has it.
#include "platform/soft/triangle_fill_lanes.inc"

void FillSnappedFourLanes(PixelSurface& target, const std::array<FillVertex, 3>& v, const PixelSurface& texture,
                          bool additive, const SnappedTriangle& t, RowTeam* team) {
  FillSnapped<4>(target, v, texture, additive, t, team);
}
