#pragma once
#include <optional>

#include "platform/device_states.h"
#include "platform/graphics_device.h"

// What a device that draws by itself (in software or on GL) does alike: the
// start's objects as flags, and Direct3D's states and bound texture kept as
// set, for its draws to translate.
class StatefulGraphicsDevice : public GraphicsDevice {
 public:
  DeviceResult CreateDirectDraw() override {
    directDraw_ = true;
    return kDeviceOk;
  }
  DeviceResult SetCooperativeLevel(WindowHandle window) override {
    if (!directDraw_) return kDeviceFailed;
    window_ = window;
    return kDeviceOk;
  }
  DeviceResult QueryDirect3D() override {
    if (!directDraw_) return kDeviceFailed;
    direct3D_ = true;
    return kDeviceOk;
  }

  void BeginScene() override {}
  void EndScene() override {}
  void SetRenderState(RenderState state, std::uint32_t value) override {
    if (!device_) return;
    switch (state) {
      case RenderState::SrcBlend: states_.blend.sourceBlend = value; return;
      case RenderState::DestBlend: states_.blend.destinationBlend = value; return;
      case RenderState::AlphaBlendEnable: states_.blend.alphaBlend = value != 0; return;
      case RenderState::DitherEnable: return;  // eight bits a channel leave nothing to dither
    }
  }
  void SetTextureStageState(std::uint32_t stage, TextureStageState state, std::uint32_t value) override {
    if (!device_ || stage != 0) return;
    switch (state) {
      case TextureStageState::AlphaOp: states_.blend.alphaOp = value; return;
      case TextureStageState::AlphaArg1: states_.blend.alphaArg1 = value; return;
      case TextureStageState::AlphaArg2: states_.blend.alphaArg2 = value; return;
      case TextureStageState::MagFilter: states_.magFilter = value; return;
      case TextureStageState::MinFilter: states_.minFilter = value; return;
    }
  }
  void SetTexture(std::uint32_t stage, std::optional<DeviceSurface> texture) override {
    if (!device_ || stage != 0) return;
    texture_ = texture;
  }

 protected:
  static constexpr DeviceResult kDeviceFailed = -1;

  // The device made: states as a new device has them, no texture bound.
  void DeviceMade() {
    device_ = true;
    states_ = DeviceStates{};
    texture_.reset();
  }
  // The flags of DirectDraw, the primary surface and Direct3D; false for any other object.
  bool ReleaseFlag(DeviceObject object) {
    switch (object) {
      case DeviceObject::DirectDraw: directDraw_ = false; return true;
      case DeviceObject::PrimarySurface: primary_ = false; return true;
      case DeviceObject::Direct3D: direct3D_ = false; return true;
      default: return false;
    }
  }

  bool directDraw_ = false;
  bool primary_ = false;
  bool direct3D_ = false;
  bool device_ = false;
  WindowHandle window_ = kNoWindow;
  DeviceStates states_;
  std::optional<DeviceSurface> texture_;
};
