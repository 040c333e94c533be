/*
 * Wraps a graphics device so that one chosen start step reports failure while the rest passes
 * through. The start steps go through Step, which runs the wrapped call first, then compares the
 * step's name with the chosen one and counts the object made. Release counts and forwards by
 * itself. The clear, scene, draw and blit calls add to one shared counter before forwarding,
 * whereas state setting and surface DC calls are forwarded uncounted. The wrapped device is held
 * by reference, so it must outlive this object.
 */
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/graphics_device.h"

// Any device, real or recording, with the start step named `failingStep`
// ("CreatePrimarySurface", "CreateTexture Noise", ...; empty for none) made
// to fail: the call still reaches the device, whose answer is replaced. It
// counts what was made and released, and every per-frame call.
class FailingStartStep final : public GraphicsDevice {
 public:
  static constexpr DeviceResult kFailure = static_cast<DeviceResult>(0x80004005u);  // E_FAIL

  FailingStartStep(GraphicsDevice& real, std::string failingStep)
      : real_(real), failingStep_(std::move(failingStep)) {}

  // Another step fails from now on: a step of a later start, such as a resize's.
  void FailFromNow(std::string failingStep) { failingStep_ = std::move(failingStep); }

  // Holds only creations the caller was told had succeeded: a step whose answer was replaced is
  // absent, although the wrapped device did run it. Comparing it with `released` shows whether the
  // caller gave back what it believes it made.
  std::map<DeviceObject, int> made;
  std::map<DeviceObject, int> released;
  int frameCalls = 0;

  DeviceResult CreateDirectDraw() override {
    return Step("CreateDirectDraw", DeviceObject::DirectDraw, [&] { return real_.CreateDirectDraw(); });
  }
  DeviceResult SetCooperativeLevel(WindowHandle window) override {
    return Step("SetCooperativeLevel", std::nullopt, [&] { return real_.SetCooperativeLevel(window); });
  }
  DeviceResult CreatePrimarySurface() override {
    return Step("CreatePrimarySurface", DeviceObject::PrimarySurface, [&] { return real_.CreatePrimarySurface(); });
  }
  DeviceResult GetPrimarySurfaceSize(SurfaceSize& size) override {
    // This step makes no object, hence nullopt. Whatever the wrapped device writes to `size` stays
    // there even when the answer is replaced.
    return Step("GetPrimarySurfaceSize", std::nullopt, [&] { return real_.GetPrimarySurfaceSize(size); });
  }
  DeviceResult CreateBackBuffer(SurfaceSize size) override {
    return Step("CreateBackBuffer", DeviceObject::BackBuffer, [&] { return real_.CreateBackBuffer(size); });
  }
  DeviceResult CreateTexture(DeviceSurface texture, SurfaceSize size) override {
    // Any texture other than glow or noise counts as the logo, here and in the name below, so both
    // choices must change together.
    const DeviceObject object = texture == DeviceSurface::GlowTexture    ? DeviceObject::GlowTexture
                                : texture == DeviceSurface::NoiseTexture ? DeviceObject::NoiseTexture
                                                                         : DeviceObject::LogoTexture;
    const char* name = texture == DeviceSurface::GlowTexture    ? "CreateTexture Glow"
                       : texture == DeviceSurface::NoiseTexture ? "CreateTexture Noise"
                                                                : "CreateTexture Logo";
    return Step(name, object, [&] { return real_.CreateTexture(texture, size); });
  }
  DeviceResult QueryDirect3D() override {
    return Step("QueryDirect3D", DeviceObject::Direct3D, [&] { return real_.QueryDirect3D(); });
  }
  DeviceResult CreateDevice() override {
    return Step("CreateDevice", DeviceObject::Device, [&] { return real_.CreateDevice(); });
  }
  void Release(DeviceObject object) override {
    ++released[object];
    real_.Release(object);
  }

  DcHandle GetSurfaceDC(DeviceSurface surface) override { return real_.GetSurfaceDC(surface); }
  void ReleaseSurfaceDC(DeviceSurface surface, DcHandle dc) override { real_.ReleaseSurfaceDC(surface, dc); }

  void ClearBackBuffer() override {
    ++frameCalls;
    real_.ClearBackBuffer();
  }
  void BeginScene() override {
    ++frameCalls;
    real_.BeginScene();
  }
  void EndScene() override {
    ++frameCalls;
    real_.EndScene();
  }
  void SetRenderState(RenderState state, std::uint32_t value) override { real_.SetRenderState(state, value); }
  void SetTextureStageState(std::uint32_t stage, TextureStageState state, std::uint32_t value) override {
    real_.SetTextureStageState(stage, state, value);
  }
  void SetTexture(std::uint32_t stage, std::optional<DeviceSurface> texture) override {
    real_.SetTexture(stage, texture);
  }
  void DrawPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const ScreenVertex* vertices,
                     std::uint32_t vertexCount, std::uint32_t flags) override {
    ++frameCalls;
    real_.DrawPrimitive(type, vertexFormat, vertices, vertexCount, flags);
  }
  void DrawIndexedPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const ScreenVertex* vertices,
                            std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount,
                            std::uint32_t flags) override {
    ++frameCalls;
    real_.DrawIndexedPrimitive(type, vertexFormat, vertices, vertexCount, indices, indexCount, flags);
  }
  void BlitToPrimary(const ScreenRect& destination) override {
    ++frameCalls;
    real_.BlitToPrimary(destination);
  }

 private:
  template <typename Call>
  DeviceResult Step(const std::string& name, std::optional<DeviceObject> object, Call call) {
    const DeviceResult result = call();
    // The whole name must match. With "CreateTexture Noise" chosen, the glow texture succeeds and
    // is counted, while the noise texture returns kFailure before the count below. An empty choice
    // matches no step, because every step passes a non-empty name.
    if (name == failingStep_) return kFailure;
    if (result == kDeviceOk && object) ++made[*object];
    return result;
  }

  GraphicsDevice& real_;
  std::string failingStep_;
};
