/*
 * Both presets weight the source by its alpha and differ only in the destination factor.
 */
#include "render/blend_presets.h"

#include <cstdint>

#include "platform/graphics_device.h"

namespace {

// Nothing is restored afterwards: these states stay in force for later draws until set again. The
// texture and the stage's colour operation are left to the caller.
void SetBlend(GraphicsDevice& device, std::uint32_t destinationBlend) {
  device.SetRenderState(RenderState::AlphaBlendEnable, d3d::kTrue);
  device.SetRenderState(RenderState::SrcBlend, d3d::kBlendSrcAlpha);
  device.SetRenderState(RenderState::DestBlend, destinationBlend);
  device.SetTextureStageState(0, TextureStageState::AlphaOp, d3d::kOpModulate);
  device.SetTextureStageState(0, TextureStageState::AlphaArg1, d3d::kArgTexture);
  device.SetTextureStageState(0, TextureStageState::AlphaArg2, d3d::kArgDiffuse);
}

}  // namespace

void SetAdditiveBlend(GraphicsDevice& device) { SetBlend(device, d3d::kBlendOne); }
void SetAlphaBlend(GraphicsDevice& device) { SetBlend(device, d3d::kBlendInvSrcAlpha); }
