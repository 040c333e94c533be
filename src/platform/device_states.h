#pragma once
#include <cstdint>

#include "platform/graphics_device.h"

// Direct3D 7's render and texture stage 0 states that this program touches,
// in Direct3D's own values, with the values a new device has. Every device
// that draws by itself keeps them in this form and translates from it.

// How a draw's opacity is made and blended.
struct BlendStates {
  bool alphaBlend = false;
  std::uint32_t sourceBlend = d3d::kBlendOne;
  std::uint32_t destinationBlend = d3d::kBlendZero;
  std::uint32_t alphaOp = d3d::kOpSelectArg1;
  std::uint32_t alphaArg1 = d3d::kArgTexture;
  std::uint32_t alphaArg2 = d3d::kArgCurrent;
  bool operator==(const BlendStates&) const = default;
};

struct DeviceStates {
  BlendStates blend;
  std::uint32_t magFilter = d3d::kMagPoint;
  std::uint32_t minFilter = d3d::kMinPoint;
  bool operator==(const DeviceStates&) const = default;
};

// The two blends the passes draw with: opacity = texture alpha × vertex
// alpha, then added (destination + source × opacity) or laid over
// (source × opacity + destination × (1 − opacity)).
inline constexpr BlendStates kAdditiveBlend{
    true, d3d::kBlendSrcAlpha, d3d::kBlendOne, d3d::kOpModulate, d3d::kArgTexture, d3d::kArgDiffuse};
inline constexpr BlendStates kAlphaBlend{
    true, d3d::kBlendSrcAlpha, d3d::kBlendInvSrcAlpha, d3d::kOpModulate, d3d::kArgTexture, d3d::kArgDiffuse};

// Whether opacity is the texture's alpha times the vertex alpha, in either order.
constexpr bool ModulatesVertexAlpha(const BlendStates& s) {
  return s.alphaOp == d3d::kOpModulate && ((s.alphaArg1 == d3d::kArgTexture && s.alphaArg2 == d3d::kArgDiffuse) ||
                                           (s.alphaArg1 == d3d::kArgDiffuse && s.alphaArg2 == d3d::kArgTexture));
}
static_assert(ModulatesVertexAlpha(kAdditiveBlend) && ModulatesVertexAlpha(kAlphaBlend));
