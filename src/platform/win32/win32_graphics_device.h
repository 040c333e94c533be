/*
 * Declares the GraphicsDevice built on DirectDraw 7 and Direct3D 7, which keeps its COM interfaces
 * as raw pointers that start null. Methods report creation through DeviceResult, while the drawing
 * calls return nothing. Callers name surfaces by DeviceSurface and never see an interface pointer;
 * SurfaceSlot is the private step from such a name to the member that holds it.
 */
#pragma once
#include "platform/graphics_device.h"

// Forward declarations are enough for pointer members, so including this header does not pull in
// the DirectX headers.
struct IDirectDraw7;
struct IDirectDrawSurface7;
struct IDirect3D7;
struct IDirect3DDevice7;

// The graphics device on DirectDraw 7 and the Direct3D 7 HAL device: the
// DirectDraw object at the normal cooperative level, the primary surface, an
// off-screen 3D back buffer of the screen's size and three textures.
class Win32GraphicsDevice final : public GraphicsDevice {
 public:
  Win32GraphicsDevice() = default;
  // A copy would duplicate the raw pointers without adding COM references, leaving two objects to
  // claim the same ones.
  Win32GraphicsDevice(const Win32GraphicsDevice&) = delete;
  Win32GraphicsDevice& operator=(const Win32GraphicsDevice&) = delete;
  ~Win32GraphicsDevice() override;

  DeviceResult CreateDirectDraw() override;
  DeviceResult SetCooperativeLevel(WindowHandle window) override;
  DeviceResult CreatePrimarySurface() override;
  DeviceResult GetPrimarySurfaceSize(SurfaceSize& size) override;
  DeviceResult CreateBackBuffer(SurfaceSize size) override;
  DeviceResult CreateTexture(DeviceSurface texture, SurfaceSize size) override;
  DeviceResult QueryDirect3D() override;
  DeviceResult CreateDevice() override;
  void Release(DeviceObject object) override;

  DcHandle GetSurfaceDC(DeviceSurface surface) override;
  void ReleaseSurfaceDC(DeviceSurface surface, DcHandle dc) override;

  void ClearBackBuffer() override;
  void BeginScene() override;
  void EndScene() override;
  void SetRenderState(RenderState state, std::uint32_t value) override;
  void SetTextureStageState(std::uint32_t stage, TextureStageState state, std::uint32_t value) override;
  void SetTexture(std::uint32_t stage, std::optional<DeviceSurface> texture) override;
  void DrawPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const ScreenVertex* vertices,
                     std::uint32_t vertexCount, std::uint32_t flags) override;
  // Indices are 16 bits wide, so one call can address vertices 0 to 65535 at most.
  void DrawIndexedPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const ScreenVertex* vertices,
                            std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount,
                            std::uint32_t flags) override;
  void BlitToPrimary(const ScreenRect& destination) override;

 private:
  // Returns a reference to the pointer member itself, so a caller can fill or clear the slot as
  // well as read it.
  IDirectDrawSurface7*& SurfaceSlot(DeviceSurface surface);

  IDirectDraw7* directDraw_ = nullptr;
  IDirectDrawSurface7* primarySurface_ = nullptr;
  IDirectDrawSurface7* backBuffer_ = nullptr;
  IDirectDrawSurface7* glowTexture_ = nullptr;
  IDirectDrawSurface7* noiseTexture_ = nullptr;
  IDirectDrawSurface7* logoTexture_ = nullptr;
  IDirect3D7* direct3D_ = nullptr;
  IDirect3DDevice7* device_ = nullptr;
};
