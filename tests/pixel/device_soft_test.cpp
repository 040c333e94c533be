#include <gtest/gtest.h>

#include "platform/soft/headless_window_system.h"
#include "platform/soft/soft_canvas.h"
#include "platform/soft/soft_graphics_device.h"
#include "render/blend_presets.h"

namespace {

struct StartedDevice {
  HeadlessWindowSystem windows;
  SoftCanvas canvas{&windows};
  SoftGraphicsDevice device{canvas, windows};

  StartedDevice(std::int32_t width, std::int32_t height) : windows(width, height) {
    SurfaceSize size{};
    EXPECT_EQ(device.CreateDirectDraw(), kDeviceOk);
    EXPECT_EQ(device.SetCooperativeLevel(HeadlessWindowSystem::kWindow), kDeviceOk);
    EXPECT_EQ(device.CreatePrimarySurface(), kDeviceOk);
    EXPECT_EQ(device.GetPrimarySurfaceSize(size), kDeviceOk);
    EXPECT_EQ(size.width, width);
    EXPECT_EQ(size.height, height);
    EXPECT_EQ(device.CreateBackBuffer(size), kDeviceOk);
    for (DeviceSurface texture : {DeviceSurface::GlowTexture, DeviceSurface::NoiseTexture}) {
      EXPECT_EQ(device.CreateTexture(texture, {64, 64}), kDeviceOk);
    }
    EXPECT_EQ(device.CreateTexture(DeviceSurface::LogoTexture, {256, 256}), kDeviceOk);
    EXPECT_EQ(device.QueryDirect3D(), kDeviceOk);
    EXPECT_EQ(device.CreateDevice(), kDeviceOk);
  }
  PixelSurface& Back() { return *device.Surface(DeviceSurface::BackBuffer); }
};

ScreenVertex At(float x, float y, std::uint32_t colour, float u, float v) { return {x, y, 1.0f, 1.0f, colour, 0u, u, v}; }

TEST(SoftGraphicsDevice, StripTurnsEverySecondTriangleSoAQuadIsTwoClockwiseHalves) {
  StartedDevice started(8, 8);
  const ScreenVertex strip[4] = {At(0, 0, 0xFFFFFFFFu, 0, 0), At(8, 0, 0xFFFFFFFFu, 1, 0),
                                 At(0, 8, 0xFFFFFFFFu, 0, 1), At(8, 8, 0xFFFFFFFFu, 1, 1)};
  started.device.SetTexture(0, std::nullopt);
  started.device.DrawPrimitive(PrimitiveType::TriangleStrip, kScreenVertexFormat, strip, 4, 0);
  for (std::uint32_t pixel : started.Back().pixels) ASSERT_EQ(pixel, 0xFFFFFFu);
  started.device.ClearBackBuffer();
  for (std::uint32_t pixel : started.Back().pixels) ASSERT_EQ(pixel, 0u);
  // The same corners as a list: the second triangle (2, 1, 3) is named in list order.
  const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
  started.device.DrawIndexedPrimitive(PrimitiveType::TriangleList, kScreenVertexFormat, strip, 4, indices, 6, 0);
  for (std::uint32_t pixel : started.Back().pixels) ASSERT_EQ(pixel, 0xFFFFFFu);
}

TEST(SoftGraphicsDevice, TexturesComeThroughTheirContextsAndHaveNoAlpha) {
  StartedDevice started(4, 4);
  const DcHandle dc = started.device.GetSurfaceDC(DeviceSurface::GlowTexture);
  ASSERT_NE(dc, 0u);
  for (std::int32_t y = 0; y < 64; ++y) {
    for (std::int32_t x = 0; x < 64; ++x) started.canvas.SetPixel(dc, x, y, Rgb(0, 200, 100));
  }
  started.device.ReleaseSurfaceDC(DeviceSurface::GlowTexture, dc);
  EXPECT_EQ(started.device.Surface(DeviceSurface::GlowTexture)->Row(5)[7], 0x00C864u);

  std::fill(started.Back().pixels.begin(), started.Back().pixels.end(), 0x000040u);
  SetAlphaBlend(started.device);
  started.device.SetTexture(0, DeviceSurface::GlowTexture);
  const ScreenVertex quad[4] = {At(0, 0, 0x80FFFFFFu, 0, 0), At(4, 0, 0x80FFFFFFu, 1, 0),
                                At(0, 4, 0x80FFFFFFu, 0, 1), At(4, 4, 0x80FFFFFFu, 1, 1)};
  started.device.DrawPrimitive(PrimitiveType::TriangleStrip, kScreenVertexFormat, quad, 4, 0);
  // Opacity is the vertex alpha alone: 0 + 200 × ½, 100 × ½ + 64 × ½.
  EXPECT_EQ(started.Back().Row(1)[1], 0x006452u);
}

TEST(SoftGraphicsDevice, DefaultsBeforeThePresetsDrawOpaque) {
  StartedDevice started(4, 4);
  std::fill(started.Back().pixels.begin(), started.Back().pixels.end(), 0x101010u);
  const ScreenVertex quad[4] = {At(0, 0, 0x01FF0000u, 0, 0), At(4, 0, 0x01FF0000u, 1, 0),
                                At(0, 4, 0x01FF0000u, 0, 1), At(4, 4, 0x01FF0000u, 1, 1)};
  started.device.DrawPrimitive(PrimitiveType::TriangleStrip, kScreenVertexFormat, quad, 4, 0);
  EXPECT_EQ(started.Back().Row(2)[2], 0xFF0000u);
}

TEST(SoftGraphicsDevice, BlitsTheBackBufferScaledIntoTheRectangle) {
  StartedDevice started(4, 2);
  started.Back().pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  started.device.BlitToPrimary({0, 0, 4, 2});
  EXPECT_EQ(started.windows.Screen().pixels, started.Back().pixels);
  started.device.BlitToPrimary({0, 0, 2, 1});  // half size: every second pixel of every second row
  EXPECT_EQ(started.windows.Screen().pixels, (std::vector<std::uint32_t>{1, 3, 3, 4, 5, 6, 7, 8}));
  started.device.BlitToPrimary({-10, 1, 30, 5});  // clipped to the screen
  EXPECT_EQ(started.windows.Screen().Row(1)[0], 2u);
}

TEST(SoftGraphicsDevice, AbsentObjectsMakeCallsHarmless) {
  HeadlessWindowSystem windows(4, 4);
  SoftCanvas canvas(&windows);
  SoftGraphicsDevice device(canvas, windows);
  const ScreenVertex quad[4] = {At(0, 0, 0xFFFFFFFFu, 0, 0), At(4, 0, 0xFFFFFFFFu, 1, 0),
                                At(0, 4, 0xFFFFFFFFu, 0, 1), At(4, 4, 0xFFFFFFFFu, 1, 1)};
  EXPECT_NE(device.CreateTexture(DeviceSurface::GlowTexture, {64, 64}), kDeviceOk) << "no DirectDraw yet";
  EXPECT_NE(device.CreateDevice(), kDeviceOk);
  device.DrawPrimitive(PrimitiveType::TriangleStrip, kScreenVertexFormat, quad, 4, 0);
  device.ClearBackBuffer();
  device.BlitToPrimary({0, 0, 4, 4});
  EXPECT_EQ(device.GetSurfaceDC(DeviceSurface::BackBuffer), 0u);
  for (std::uint32_t pixel : windows.Screen().pixels) EXPECT_EQ(pixel, 0u);
}

}  // namespace
