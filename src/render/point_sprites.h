#pragma once
#include <cstddef>

#include "render/projection.h"
#include "render/sprite_batch.h"

// Fills the batch with one quad per live slot whose point lies far enough in
// front of the eye, in slot order: at the point's projection with its height
// times mirrorSign, of the size `scale` gives at its depth, in the slot's colour.
template <std::size_t Quads, typename Slots, typename Live, typename Colour>
void BatchPointSprites(SpriteBatch<Quads>& batch, const Slots& slots, Live live, Colour colour, float scale,
                       const Matrix4& vp, ScreenSize screen, float mirrorSign) {
  batch.Clear();
  for (const auto& slot : slots) {
    if (!live(slot)) continue;
    const auto y = static_cast<float>(static_cast<double>(slot.y) * mirrorSign);
    if (!SpriteVisible(ProjectedDepth(vp, slot.x, y, slot.z))) continue;
    const ProjectedPoint point = ProjectPoint(vp, screen, slot.x, y, slot.z);
    AppendSpriteQuad(batch, point.x, point.y, SpriteHalfSize(point.w, scale, screen.height), point.rhw, colour(slot));
  }
}
