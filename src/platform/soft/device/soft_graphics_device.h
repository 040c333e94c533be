#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "platform/stateful_graphics_device.h"
#include "platform/soft/surface/pixel_surface.h"
#include "platform/soft/device/rasteriser.h"
#include "platform/soft/device/banded_frame.h"
#include "platform/soft/device/soft_device_options.h"
#include "platform/soft/device/sprite_fill.h"
#include "platform/soft/device/triangle_fill.h"

class SoftCanvas;
class WindowSurfaces;

// The graphics device drawn in software. The primary surface is the window
// system's screen surface; the back buffer and the textures are X8R8G8B8
// surfaces without alpha. Every start step succeeds unless its surface
// cannot exist (no screen, an empty size, no memory for its size).
//
// Two ways to draw, with the same pixels (RasterPath): the reference
// rasteriser alone, or with fast paths that take what they can prove they
// draw identically: the sprites of the spark and glow passes, and the spans
// of blended, bilinear triangles such as the floor's.

class SoftGraphicsDevice final : public StatefulGraphicsDevice {
 public:
  SoftGraphicsDevice(SoftCanvas& canvas, WindowSurfaces& windows, const SoftDeviceOptions& options = {});

  DeviceResult CreatePrimarySurface() override;
  DeviceResult GetPrimarySurfaceSize(SurfaceSize& size) override;
  DeviceResult CreateBackBuffer(SurfaceSize size) override;
  DeviceResult CreateTexture(DeviceSurface texture, SurfaceSize size) override;
  DeviceResult CreateDevice() override;
  void Release(DeviceObject object) override;

  DcHandle GetSurfaceDC(DeviceSurface surface) override;
  void ReleaseSurfaceDC(DeviceSurface surface, DcHandle dc) override;

  void ClearBackBuffer() override;
  void DrawPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const ScreenVertex* vertices,
                     std::uint32_t vertexCount, std::uint32_t flags) override;
  void DrawIndexedPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const ScreenVertex* vertices,
                            std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount,
                            std::uint32_t flags) override;
  void BlitToPrimary(const ScreenRect& destination) override;

  // The surface, or nullptr when it does not exist; the primary is the screen's.
  // The back buffer's held drawing is done first.
  PixelSurface* Surface(DeviceSurface surface);

 private:
  PixelSurface* Screen();
  PixelSurface* BackBuffer();  // without drawing what is held
  PixelSurface* Stored(DeviceSurface surface);  // the same
  void FlushHeld();
  // The state a draw uses: the bound texture, if it exists.
  RasterState DrawState();
  void Draw(PixelSurface& back, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
            const RasterState& state);

  SoftCanvas& canvas_;
  WindowSurfaces& windows_;
  // Back buffer and the three textures, by DeviceSurface.
  std::array<std::optional<PixelSurface>, 5> surfaces_;
  RasterPath path_;
  BandedFrame frame_;
  // The sprite path's and the bilinear lanes' forms of each texture, by DeviceSurface.
  std::array<IndexedTextureCache, 5> indexedTextures_;
  std::array<TexelQuads, 5> texelQuads_;
};
