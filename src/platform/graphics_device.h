#pragma once
#include <cstdint>
#include <optional>

#include "platform/canvas.h"
#include "platform/screen_vertex.h"
#include "platform/window_handle.h"

// The DirectDraw 7 / Direct3D 7 subset the device start, the passes and the
// presentation use, call for call. Start steps return their result (0 is
// success); per-frame calls return nothing, since their results are ignored.
using DeviceResult = std::int32_t;
inline constexpr DeviceResult kDeviceOk = 0;

enum class DeviceSurface : std::uint8_t { Primary, BackBuffer, GlowTexture, NoiseTexture, LogoTexture };

// Everything the start makes, for the teardown's releases.
enum class DeviceObject : std::uint8_t {
  DirectDraw,
  PrimarySurface,
  BackBuffer,
  Direct3D,
  Device,
  GlowTexture,
  NoiseTexture,
  LogoTexture
};

struct SurfaceSize {
  std::int32_t width;
  std::int32_t height;
};

struct ScreenRect {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

// Direct3D 7's own numbers, so a device can pass them straight on.
enum class RenderState : std::uint32_t {
  SrcBlend = 19,          // D3DRENDERSTATE_SRCBLEND
  DestBlend = 20,         // D3DRENDERSTATE_DESTBLEND
  DitherEnable = 26,      // D3DRENDERSTATE_DITHERENABLE
  AlphaBlendEnable = 27,  // D3DRENDERSTATE_ALPHABLENDENABLE
};

enum class TextureStageState : std::uint32_t {
  AlphaOp = 4,     // D3DTSS_ALPHAOP
  AlphaArg1 = 5,   // D3DTSS_ALPHAARG1
  AlphaArg2 = 6,   // D3DTSS_ALPHAARG2
  MagFilter = 16,  // D3DTSS_MAGFILTER
  MinFilter = 17,  // D3DTSS_MINFILTER
};

namespace d3d {
inline constexpr std::uint32_t kTrue = 1;
inline constexpr std::uint32_t kBlendZero = 1;         // D3DBLEND_ZERO
inline constexpr std::uint32_t kBlendOne = 2;          // D3DBLEND_ONE
inline constexpr std::uint32_t kBlendSrcAlpha = 5;     // D3DBLEND_SRCALPHA
inline constexpr std::uint32_t kBlendInvSrcAlpha = 6;  // D3DBLEND_INVSRCALPHA
inline constexpr std::uint32_t kOpSelectArg1 = 2;      // D3DTOP_SELECTARG1
inline constexpr std::uint32_t kOpSelectArg2 = 3;      // D3DTOP_SELECTARG2
inline constexpr std::uint32_t kOpModulate = 4;        // D3DTOP_MODULATE
inline constexpr std::uint32_t kArgDiffuse = 0;        // D3DTA_DIFFUSE
inline constexpr std::uint32_t kArgCurrent = 1;        // D3DTA_CURRENT
inline constexpr std::uint32_t kArgTexture = 2;        // D3DTA_TEXTURE
inline constexpr std::uint32_t kMagPoint = 1;          // D3DTFG_POINT
inline constexpr std::uint32_t kMagLinear = 2;         // D3DTFG_LINEAR
inline constexpr std::uint32_t kMinPoint = 1;          // D3DTFN_POINT
inline constexpr std::uint32_t kMinLinear = 2;         // D3DTFN_LINEAR
}  // namespace d3d

enum class PrimitiveType : std::uint32_t {
  TriangleList = 4,   // D3DPT_TRIANGLELIST
  TriangleStrip = 5,  // D3DPT_TRIANGLESTRIP
};

class GraphicsDevice {
 public:
  virtual ~GraphicsDevice() = default;

  // Start, in the order the device start calls them.
  virtual DeviceResult CreateDirectDraw() = 0;                           // DirectDrawCreateEx
  virtual DeviceResult SetCooperativeLevel(WindowHandle window) = 0;     // DDSCL_NORMAL
  virtual DeviceResult CreatePrimarySurface() = 0;                       // DDSCAPS_PRIMARYSURFACE
  virtual DeviceResult GetPrimarySurfaceSize(SurfaceSize& size) = 0;     // GetSurfaceDesc
  virtual DeviceResult CreateBackBuffer(SurfaceSize size) = 0;           // OFFSCREENPLAIN | 3DDEVICE
  virtual DeviceResult CreateTexture(DeviceSurface texture, SurfaceSize size) = 0;
  virtual DeviceResult QueryDirect3D() = 0;                              // IID_IDirect3D7
  virtual DeviceResult CreateDevice() = 0;                               // HAL device on the back buffer
  virtual void Release(DeviceObject object) = 0;

  // A GDI context onto a surface (texture upload, preview copy); 0 on failure.
  virtual DcHandle GetSurfaceDC(DeviceSurface surface) = 0;
  virtual void ReleaseSurfaceDC(DeviceSurface surface, DcHandle dc) = 0;

  // Per frame; results ignored.
  virtual void ClearBackBuffer() = 0;  // colour fill 0, DDBLT_COLORFILL | DDBLT_ASYNC
  virtual void BeginScene() = 0;
  virtual void EndScene() = 0;
  virtual void SetRenderState(RenderState state, std::uint32_t value) = 0;
  virtual void SetTextureStageState(std::uint32_t stage, TextureStageState state, std::uint32_t value) = 0;
  // std::nullopt binds no texture.
  virtual void SetTexture(std::uint32_t stage, std::optional<DeviceSurface> texture) = 0;
  virtual void DrawPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const ScreenVertex* vertices,
                             std::uint32_t vertexCount, std::uint32_t flags) = 0;
  virtual void DrawIndexedPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const ScreenVertex* vertices,
                                    std::uint32_t vertexCount, const std::uint16_t* indices,
                                    std::uint32_t indexCount, std::uint32_t flags) = 0;
  // The whole back buffer onto the primary surface, scaled into `destination`, DDBLT_ASYNC.
  virtual void BlitToPrimary(const ScreenRect& destination) = 0;
};
