// The eight-lane build of the span filler, compiled for AVX2 and used only
// where the processor has it.
#include "platform/soft/triangle_fill_lanes.inc"

void FillEightLanes(PixelSurface& target, const TriangleSetup& triangle, std::int32_t top, std::int32_t bottom,
                    const TexelQuads* quads) {
  FillInLanes<8>(target, triangle, top, bottom, quads);
}
