/*
 * Stands in for a graphics device by appending a line to one shared list for each call, so a test
 * can check both the arguments and the order of calls across start, drawing and release. Start
 * steps go through Step, which logs and reports success; the other calls push their line directly.
 * Draws also store their geometry and releases are tallied per object, since the text lines alone
 * would not show vertex contents.
 */
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics_device.h"

// Records every call as a line of text; every start step succeeds (a
// FailingStartStep around it makes one fail). Draws keep a copy of what they
// were given.
class FakeGraphicsDevice final : public GraphicsDevice {
 public:
  // Returned by GetPrimarySurfaceSize; a test that needs another screen size sets it before that
  // call is made.
  SurfaceSize primarySize{640, 480};
  std::vector<std::string> calls;
  std::map<DeviceObject, int> releases;
  // Owns copies of the vertices and indices, so a test can inspect them after the caller has
  // reused or freed its buffers. `indices` stays empty for a draw without indices.
  struct Draw {
    PrimitiveType type;
    std::vector<ScreenVertex> vertices;
    std::vector<std::uint16_t> indices;
  };
  std::vector<Draw> draws;

  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
      // Searching backwards from position 0 can match only at the start of the line. The prefix is
      // plain text, not a whole word: "SetTexture" also finds "SetTextureStageState 0 ...", while
      // "SetTexture " with a trailing space does not. An empty prefix returns every call.
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    }
    return found;
  }

  DeviceResult CreateDirectDraw() override { return Step("CreateDirectDraw"); }
  DeviceResult SetCooperativeLevel(WindowHandle window) override {
    return Step("SetCooperativeLevel " + std::to_string(window));
  }
  DeviceResult CreatePrimarySurface() override { return Step("CreatePrimarySurface"); }
  DeviceResult GetPrimarySurfaceSize(SurfaceSize& size) override {
    size = primarySize;
    return Step("GetPrimarySurfaceSize");
  }
  DeviceResult CreateBackBuffer(SurfaceSize size) override {
    return Step("CreateBackBuffer " + std::to_string(size.width) + "x" + std::to_string(size.height));
  }
  DeviceResult CreateTexture(DeviceSurface texture, SurfaceSize size) override {
    const DeviceResult result = Step("CreateTexture " + Name(texture));
    // Extends the line Step has just pushed, giving for example "CreateTexture Glow 64x32";
    // nothing else may be logged between the two statements.
    calls.back() += " " + std::to_string(size.width) + "x" + std::to_string(size.height);
    return result;
  }
  DeviceResult QueryDirect3D() override { return Step("QueryDirect3D"); }
  DeviceResult CreateDevice() override { return Step("CreateDevice"); }
  void Release(DeviceObject object) override {
    ++releases[object];
    calls.push_back("Release " + std::to_string(static_cast<int>(object)));
  }

  DcHandle GetSurfaceDC(DeviceSurface surface) override {
    calls.push_back("GetSurfaceDC " + Name(surface));
    // Adding the surface's enum value gives each surface its own non-zero handle, so a mix-up
    // between surfaces can be noticed. It is only a number, not a DC that can be drawn on.
    return 0xD000 + static_cast<DcHandle>(surface);
  }
  void ReleaseSurfaceDC(DeviceSurface surface, DcHandle) override { calls.push_back("ReleaseSurfaceDC " + Name(surface)); }

  void ClearBackBuffer() override { calls.push_back("ClearBackBuffer"); }
  void BeginScene() override { calls.push_back("BeginScene"); }
  void EndScene() override { calls.push_back("EndScene"); }
  void SetRenderState(RenderState state, std::uint32_t value) override {
    calls.push_back("SetRenderState " + std::to_string(static_cast<std::uint32_t>(state)) + " " +
                    std::to_string(value));
  }
  void SetTextureStageState(std::uint32_t stage, TextureStageState state, std::uint32_t value) override {
    calls.push_back("SetTextureStageState " + std::to_string(stage) + " " +
                    std::to_string(static_cast<std::uint32_t>(state)) + " " + std::to_string(value));
  }
  void SetTexture(std::uint32_t stage, std::optional<DeviceSurface> texture) override {
    // An empty optional is logged as "none", so unbinding stage 0 reads "SetTexture 0 none".
    calls.push_back("SetTexture " + std::to_string(stage) + " " + (texture ? Name(*texture) : std::string("none")));
  }
  void DrawPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const ScreenVertex* vertices,
                     std::uint32_t vertexCount, std::uint32_t flags) override {
    calls.push_back("DrawPrimitive " + std::to_string(static_cast<std::uint32_t>(type)) + " " +
                    std::to_string(vertexFormat) + " " + std::to_string(vertexCount) + " " + std::to_string(flags));
    // The pointer pair is a half-open range: a count of 4 copies vertices 0 to 3, so the caller's
    // array must hold at least that many.
    draws.push_back({type, {vertices, vertices + vertexCount}, {}});
  }
  void DrawIndexedPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const ScreenVertex* vertices,
                            std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount,
                            std::uint32_t flags) override {
    calls.push_back("DrawIndexedPrimitive " + std::to_string(static_cast<std::uint32_t>(type)) + " " +
                    std::to_string(vertexFormat) + " " + std::to_string(vertexCount) + " " +
                    std::to_string(indexCount) + " " + std::to_string(flags));
    draws.push_back({type, {vertices, vertices + vertexCount}, {indices, indices + indexCount}});
  }
  void BlitToPrimary(const ScreenRect& destination) override {
    calls.push_back("BlitToPrimary " + std::to_string(destination.left) + "," + std::to_string(destination.top) +
                    "," + std::to_string(destination.right) + "," + std::to_string(destination.bottom));
  }

  static std::string Name(DeviceSurface surface) {
    switch (surface) {
      case DeviceSurface::Primary: return "Primary";
      case DeviceSurface::BackBuffer: return "BackBuffer";
      case DeviceSurface::GlowTexture: return "Glow";
      case DeviceSurface::NoiseTexture: return "Noise";
      case DeviceSurface::LogoTexture: return "Logo";
    }
    // Reached only by a value that matches none of the cases above.
    return "?";
  }

 private:
  DeviceResult Step(const std::string& call) {
    calls.push_back(call);
    return kDeviceOk;
  }
};
