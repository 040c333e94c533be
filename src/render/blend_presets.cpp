/*
 * Puts one of two fixed sets of blend states on the device, for the draw calls that follow.
 */
#include "render/blend_presets.h"

#include "platform/device_states.h"
#include "platform/graphics_device.h"

namespace {

// Writes all six states on each call, so that neither preset depends on what the other left
// behind.
void SetBlend(GraphicsDevice& device, const BlendStates& blend) {
  device.SetRenderState(RenderState::AlphaBlendEnable, blend.alphaBlend ? d3d::kTrue : 0);
  device.SetRenderState(RenderState::SrcBlend, blend.sourceBlend);
  device.SetRenderState(RenderState::DestBlend, blend.destinationBlend);
  device.SetTextureStageState(0, TextureStageState::AlphaOp, blend.alphaOp);
  device.SetTextureStageState(0, TextureStageState::AlphaArg1, blend.alphaArg1);
  device.SetTextureStageState(0, TextureStageState::AlphaArg2, blend.alphaArg2);
}

}  // namespace

void SetAdditiveBlend(GraphicsDevice& device) { SetBlend(device, kAdditiveBlend); }
void SetAlphaBlend(GraphicsDevice& device) { SetBlend(device, kAlphaBlend); }
