#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/stateful_graphics_device.h"
#include "platform/soft/surface/pixel_surface.h"

class GlTarget;
class SoftCanvas;
struct GlObjects;
enum class GlSampling : unsigned char;

// The graphics device on OpenGL 3.3, drawing with Direct3D 7's conventions for
// pre-transformed vertices, as the software device does: pixel centres at
// integer coordinates and the top-left fill rule, counter-clockwise triangles
// culled, texture coordinates corrected for perspective and colours
// interpolated on the screen, wrap addressing, no depth buffer. Textures are
// drawn by the canvas into pixel surfaces and uploaded without alpha when
// their DC is given back. The back buffer is the target's drawable.
//
// Draws with the same state are merged into one until the state changes or
// the frame is shown; nothing is flushed at the end of a scene.
class GlGraphicsDevice final : public StatefulGraphicsDevice {
 public:
  GlGraphicsDevice(SoftCanvas& canvas, GlTarget& target);
  ~GlGraphicsDevice() override;
  GlGraphicsDevice(const GlGraphicsDevice&) = delete;
  GlGraphicsDevice& operator=(const GlGraphicsDevice&) = delete;

  DeviceResult CreatePrimarySurface() override;
  DeviceResult GetPrimarySurfaceSize(SurfaceSize& size) override;
  DeviceResult CreateBackBuffer(SurfaceSize size) override;
  DeviceResult CreateTexture(DeviceSurface texture, SurfaceSize size) override;
  DeviceResult CreateDevice() override;
  void Release(DeviceObject object) override;

  // Textures: a DC onto the texture's image, uploaded when given back. The
  // back buffer has no DC (0); giving it back shows the frame, so the
  // preview's copy reaches the window through the swap, as the blit does.
  DcHandle GetSurfaceDC(DeviceSurface surface) override;
  void ReleaseSurfaceDC(DeviceSurface surface, DcHandle dc) override;

  void ClearBackBuffer() override;
  void DrawPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const ScreenVertex* vertices,
                     std::uint32_t vertexCount, std::uint32_t flags) override;
  void DrawIndexedPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const ScreenVertex* vertices,
                            std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount,
                            std::uint32_t flags) override;
  // The whole frame is in the window's back buffer already: a swap.
  void BlitToPrimary(const ScreenRect& destination) override;

  // Drawn over every frame shown, into a cleared image laid over the frame's
  // top left corner (white text adds light as it covers).
  void DrawOverEachFrame(std::function<void(PixelSurface&)> painter);
  // The back buffer's top left `width` x `height` as X8R8G8B8 rows from the
  // top, after everything drawn so far; waits for the rasteriser.
  void ReadBackBuffer(PixelSurface& into, std::int32_t width, std::int32_t height);
  // Sends what is merged so far to GL, without waiting for it.
  void Flush();
  // Waits until GL has drawn everything sent.
  void Finish();
  // Why the last CreateDevice failed (no context, or a shader's or program's
  // log), on one line; empty once it succeeds.
  const std::string& StartFailure() const { return startFailure_; }
  // Whether the fill rule comes from glClipControl (else from a sub-pixel offset).
  bool UsesClipControl() const;

  // What a draw is done with: Direct3D's states mapped to GL's.
  struct DrawState {
    std::optional<DeviceSurface> texture;
    bool linearMag = false;
    bool linearMin = false;
    bool blend = false;
    std::uint32_t sourceFactor = 0;  // GL enums
    std::uint32_t destinationFactor = 0;
    int opacityPower = 0;  // opacity = vertex alpha to this power
    bool operator==(const DrawState&) const = default;
  };

 private:
  DrawState CurrentDrawState() const;
  // Appends the triangle (a, b, c) of `vertices`, numbered from `base` in the
  // merged draw, unless a vertex is out of range or not drawable.
  void AppendTriangle(const ScreenVertex* vertices, std::uint32_t vertexCount, std::uint32_t base,
                      std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // Starts or continues the merged draw for the current state; returns the
  // number of the first of `vertexCount` vertices appended to it.
  std::uint32_t BeginDraw(const ScreenVertex* vertices, std::uint32_t vertexCount);
  void ApplyState(const DrawState& state);
  void UseProgram(GlSampling sampling, int opacityPower);
  void UpdateViewport();
  void DrawOverlay();
  void PresentFrame();
  void DestroyObjects();

  SoftCanvas& canvas_;
  GlTarget& target_;
  std::optional<SurfaceSize> backBuffer_;
  // The three textures' images, by DeviceSurface.
  std::array<std::optional<PixelSurface>, 5> images_;

  std::unique_ptr<GlObjects> gl_;
  // The merged draw: its state, vertices and indices.
  std::optional<DrawState> pendingState_;
  std::vector<ScreenVertex> pendingVertices_;
  std::vector<std::uint32_t> pendingIndices_;

  std::string startFailure_;
  std::function<void(PixelSurface&)> overlayPainter_;
  PixelSurface overlay_;
};
