#include <gtest/gtest.h>

#include <vector>

#include "platform/soft/headless/headless_window_system.h"
#include "platform/soft/canvas/soft_canvas.h"
#include "platform/soft/device/soft_graphics_device.h"
#include "render/blend_presets.h"

namespace {

struct StartedDevice {
  HeadlessWindowSystem windows;
  SoftCanvas canvas{&windows};
  SoftGraphicsDevice device;

  StartedDevice(std::int32_t width, std::int32_t height, RasterPath path = RasterPath::Fast, int threads = 1)
      : windows(width, height), device(canvas, windows, {.path = path, .threads = threads}) {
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

// The third and fourth floats stay at 1 and the second integer at 0, so tests vary position,
// colour and texture coordinates alone.
ScreenVertex At(float x, float y, std::uint32_t colour, float u, float v) { return {x, y, 1.0f, 1.0f, colour, 0u, u, v}; }

TEST(SoftGraphicsDevice, StripTurnsEverySecondTriangleSoAQuadIsTwoClockwiseHalves) {
  StartedDevice started(8, 8);
  // Corners 0, 1, 2 run clockwise on a screen whose y grows downwards, but 1, 2, 3 run
  // counter-clockwise. Unless the strip turns that second triangle it would be culled, and half of
  // the 8 by 8 target would stay black.
  const ScreenVertex strip[4] = {At(0, 0, 0xFFFFFFFFu, 0, 0), At(8, 0, 0xFFFFFFFFu, 1, 0),
                                 At(0, 8, 0xFFFFFFFFu, 0, 1), At(8, 8, 0xFFFFFFFFu, 1, 1)};
  started.device.SetTexture(0, std::nullopt);
  started.device.DrawPrimitive(PrimitiveType::TriangleStrip, kScreenVertexFormat, strip, 4, 0);
  for (std::uint32_t pixel : started.Back().pixels) ASSERT_EQ(pixel, 0xFFFFFFu);
  // Back to black, so the list below cannot pass on pixels left by the strip.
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
  // Red sits in the high byte of a pixel: green 200 is 0xC8 and blue 100 is 0x64. The texture is
  // one flat colour, so the blend below does not depend on which texel is sampled.
  EXPECT_EQ(started.device.Surface(DeviceSurface::GlowTexture)->Row(5)[7], 0x00C864u);

  // A background of blue 64 makes the outcome readable: if the texture's empty top byte counted as
  // opacity, this colour would remain unchanged.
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
  // Alpha 1 of 255 would leave the grey almost untouched if blending were on. Full red shows that
  // it is off until a preset sets it.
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
  // Screen column 1 of the two-wide rectangle takes source column 1 × 4 / 2 = 2, which holds 3.
  // The other six pixels lie outside the rectangle and keep what the first blit put there.
  EXPECT_EQ(started.windows.Screen().pixels, (std::vector<std::uint32_t>{1, 3, 3, 4, 5, 6, 7, 8}));
  started.device.BlitToPrimary({-10, 1, 30, 5});  // clipped to the screen
  // The rectangle is given as left, top, right, bottom, so it spans 40 columns from -10. Screen
  // column 0 lies 10 columns in and takes source column 10 × 4 / 40 = 1. Screen row 1 is the
  // rectangle's top and takes source row 0, whose second pixel is 2. Clipping must not change the
  // scale.
  EXPECT_EQ(started.windows.Screen().Row(1)[0], 2u);
}

// An opaque quad over columns [left, right) of every row.
void DrawColumns(SoftGraphicsDevice& device, float left, float right, std::int32_t height, std::uint32_t colour) {
  const auto bottom = static_cast<float>(height);
  const ScreenVertex quad[4] = {At(left, 0, colour, 0, 0), At(right, 0, colour, 1, 0), At(left, bottom, colour, 0, 1),
                                At(right, bottom, colour, 1, 1)};
  device.SetTexture(0, std::nullopt);
  device.DrawPrimitive(PrimitiveType::TriangleStrip, kScreenVertexFormat, quad, 4, 0);
}

// A frame that clears, draws and is shown at full size is drawn straight onto
// the screen; whatever reads the back buffer afterwards must still find that
// frame there, even when the screen has been drawn on since (as the frame-rate
// line does), and a frame drawn on without a clear must build on it.
TEST(SoftGraphicsDevice, AFrameShownAtFullSizeStaysInTheBackBuffer) {
  constexpr std::int32_t kWidth = 8, kHeight = 70;  // three bands
  constexpr std::uint32_t kRed = 0xFF0000u, kGreen = 0x00FF00u, kScribble = 0x0000FFu;
  // Builds the expected picture row by row: red on the left half, the given colour on the right,
  // where 0 stands for cleared and not drawn on.
  auto frame = [&](std::uint32_t right) {
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < kHeight; ++y) {
      for (std::int32_t x = 0; x < kWidth; ++x) pixels.push_back(x < kWidth / 2 ? kRed : right);
    }
    return pixels;
  };
  enum class Then { ReadBackBuffer, ReleaseTexture, ScaledBlit, DrawWithoutClear, ClearAndDraw };
  for (const Then then : {Then::ReadBackBuffer, Then::ReleaseTexture, Then::ScaledBlit, Then::DrawWithoutClear,
                          Then::ClearAndDraw}) {
    SCOPED_TRACE(static_cast<int>(then));
    // A new device for each case, because every case starts from the same shown frame and then
    // disturbs it differently.
    StartedDevice started(kWidth, kHeight);
    SoftGraphicsDevice& device = started.device;
    // Asking for the surface of no window gives the screen itself, here as a reference that can be
    // written to.
    PixelSurface& screen = *started.windows.SurfaceOf(kNoWindow);
    device.ClearBackBuffer();
    DrawColumns(device, 0, kWidth / 2, kHeight, 0xFF000000u | kRed);
    device.BlitToPrimary({0, 0, kWidth, kHeight});
    ASSERT_EQ(screen.pixels, frame(0));
    // Covers the whole screen in blue, so a back buffer copied from the screen after this point
    // would come out wrong.
    std::fill(screen.pixels.begin(), screen.pixels.end(), kScribble);
    switch (then) {
      case Then::ReadBackBuffer:
        EXPECT_EQ(started.Back().pixels, frame(0));
        break;
      case Then::ReleaseTexture:
        device.Release(DeviceObject::GlowTexture);
        EXPECT_EQ(started.Back().pixels, frame(0));
        break;
      case Then::ScaledBlit:
        // The rectangle covers columns 0 to 3 and rows 0 to 34. Column 1 takes source column 2,
        // which is red, and column 2 takes source column 4, which is black. Column 5 and row 50
        // lie outside and must keep the scribble.
        device.BlitToPrimary({0, 0, kWidth / 2, kHeight / 2});  // every second column: red, red, black, black
        EXPECT_EQ(screen.Row(10)[1], kRed);
        EXPECT_EQ(screen.Row(10)[2], 0u);
        EXPECT_EQ(screen.Row(10)[5], kScribble);
        EXPECT_EQ(screen.Row(50)[1], kScribble);
        break;
      case Then::DrawWithoutClear:
        // Adds the right half alone, so the red in both results can come from nowhere but the
        // earlier frame.
        DrawColumns(device, kWidth / 2, kWidth, kHeight, 0xFF000000u | kGreen);
        device.BlitToPrimary({0, 0, kWidth, kHeight});
        EXPECT_EQ(screen.pixels, frame(kGreen));
        EXPECT_EQ(started.Back().pixels, frame(kGreen));
        break;
      case Then::ClearAndDraw:
        // This second frame is read without being shown first, so reading the back buffer must
        // yield drawing that no blit has asked for.
        device.ClearBackBuffer();
        DrawColumns(device, 0, kWidth / 2, kHeight, 0xFF000000u | kRed);
        EXPECT_EQ(started.Back().pixels, frame(0));
        break;
    }
  }
}

// Screen surfaces whose whole pictures are drawn straight into `shown`,
// where the window system shows them from, with the unused byte set.
class ShownFromMemory final : public WindowSurfaces {
 public:
  ShownFromMemory(HeadlessWindowSystem& windows, std::int32_t width, std::int32_t height)
      : windows_(windows), shown(width, height) {}
  PixelSurface* SurfaceOf(WindowHandle window) override { return windows_.SurfaceOf(window); }
  void SurfaceChanged(WindowHandle window) override { windows_.SurfaceChanged(window); }
  WholePicture SurfaceForWholePicture(WindowHandle, std::int32_t width, std::int32_t height) override {
    if (width != shown.width || height != shown.height) return {};
    return {&shown, 0xFF000000u};
  }

 private:
  HeadlessWindowSystem& windows_;

 public:
  PixelSurface shown;
};

// A frame as large as the screen goes into the memory it is shown from, and
// the screen's own pixels are not written: through each thread's bands (a
// cleared frame), copied from the back buffer (one drawn over the last), or
// by the reference path. Every pixel has the unused byte set and the colour
// the screen gets without it. A screen of another size takes the frame itself.
TEST(SoftGraphicsDevice, AWholeFrameGoesStraightIntoTheMemoryItIsShownFrom) {
  constexpr std::int32_t kWidth = 8, kHeight = 70;  // three bands
  struct Case {
    const char* name;
    RasterPath path;
    int threads;
    bool cleared;
    std::int32_t shownHeight;
  };
  const Case cases[] = {
      {"streamed bands, one thread", RasterPath::Fast, 1, true, kHeight},
      {"streamed bands, four threads", RasterPath::Fast, 4, true, kHeight},
      {"copied from a frame drawn over", RasterPath::Fast, 1, false, kHeight},
      {"reference path", RasterPath::Reference, 1, true, kHeight},
      {"shown memory of another size", RasterPath::Fast, 1, true, kHeight + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartedDevice plain(kWidth, kHeight, c.path, c.threads);
    HeadlessWindowSystem windows(kWidth, kHeight);
    ShownFromMemory surfaces(windows, kWidth, c.shownHeight);
    SoftCanvas canvas(&windows);
    SoftGraphicsDevice device(canvas, surfaces, {.path = c.path, .threads = c.threads});
    SurfaceSize size{};
    ASSERT_EQ(device.CreateDirectDraw(), kDeviceOk);
    ASSERT_EQ(device.SetCooperativeLevel(HeadlessWindowSystem::kWindow), kDeviceOk);
    ASSERT_EQ(device.CreatePrimarySurface(), kDeviceOk);
    ASSERT_EQ(device.GetPrimarySurfaceSize(size), kDeviceOk);
    ASSERT_EQ(device.CreateBackBuffer(size), kDeviceOk);
    ASSERT_EQ(device.QueryDirect3D(), kDeviceOk);
    ASSERT_EQ(device.CreateDevice(), kDeviceOk);
    std::fill(surfaces.shown.pixels.begin(), surfaces.shown.pixels.end(), 0x123456u);
    for (SoftGraphicsDevice* drawing : {&plain.device, &device}) {
      drawing->ClearBackBuffer();
      DrawColumns(*drawing, 0, kWidth / 2, kHeight, 0xFF000000u | 0xFF0000u);
      drawing->BlitToPrimary({0, 0, kWidth, kHeight});
      if (!c.cleared) {
        DrawColumns(*drawing, 2, kWidth, kHeight, 0x80000000u | 0x00FF00u);
        drawing->BlitToPrimary({0, 0, kWidth, kHeight});
      }
    }
    const std::vector<std::uint32_t>& frame = plain.windows.Screen().pixels;
    if (c.shownHeight != kHeight) {
      EXPECT_EQ(windows.Screen().pixels, frame);
      EXPECT_EQ(surfaces.shown.pixels, std::vector<std::uint32_t>(surfaces.shown.pixels.size(), 0x123456u));
      continue;
    }
    std::vector<std::uint32_t> opaque = frame;
    for (std::uint32_t& pixel : opaque) pixel |= 0xFF000000u;
    EXPECT_EQ(surfaces.shown.pixels, opaque);
    EXPECT_EQ(windows.Screen().pixels, std::vector<std::uint32_t>(frame.size(), 0u));
  }
}

// More triangles than the device holds for a frame: drawn in parts, in
// order, they must blend as the reference draws them one by one, on one
// thread or several. Among them, triangles reaching far off the target (set
// up clipped, as they come) and counter-clockwise ones (culled).
TEST(SoftGraphicsDevice, AFrameOfMoreTrianglesThanAreHeldBlendsInOrder) {
  constexpr std::int32_t kSize = 48;
  constexpr std::uint32_t kTriangles = 40000;
  std::vector<ScreenVertex> vertices;
  // A fixed seed gives the same triangles on each run. Unsigned overflow wraps by definition, and
  // the shift drops the low bits, which repeat quickly in a generator of this kind.
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % range;
  };
  for (std::uint32_t i = 0; i < kTriangles; ++i) {
    const auto x = static_cast<float>(next(kSize)), y = static_cast<float>(next(kSize));
    // Alpha runs from 0x40 to 0xBF, so the triangles are partly transparent and a change in
    // drawing order changes the pixels.
    const std::uint32_t colour = (0x40u + next(0x80)) << 24 | next(0x1000000);
    const float reach = i % 7 == 0 ? 600.0f : 6.0f;  // beyond the guard band
    const ScreenVertex second = At(x + reach, y + 1, colour, 0, 0), third = At(x + 2, y + 7, colour, 0, 0);
    // Swapping the last two corners reverses the winding, so every fifth triangle is
    // counter-clockwise.
    const bool turned = i % 5 == 0;
    vertices.push_back(At(x, y, colour, 0, 0));
    vertices.push_back(turned ? third : second);
    vertices.push_back(turned ? second : third);
  }
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    StartedDevice reference(kSize, kSize, RasterPath::Reference);
    StartedDevice fast(kSize, kSize, RasterPath::Fast, threads);
    for (StartedDevice* started : {&reference, &fast}) {
      SetAlphaBlend(started->device);
      started->device.SetTexture(0, std::nullopt);
      started->device.ClearBackBuffer();
      // All 120000 vertices go in with one call, so splitting them into parts is left to the
      // device.
      started->device.DrawPrimitive(PrimitiveType::TriangleList, kScreenVertexFormat, vertices.data(),
                                    static_cast<std::uint32_t>(vertices.size()), 0);
      started->device.BlitToPrimary({0, 0, kSize, kSize});
    }
    EXPECT_EQ(fast.windows.Screen().pixels, reference.windows.Screen().pixels);
    EXPECT_EQ(fast.Back().pixels, reference.Back().pixels);
  }
}

TEST(SoftGraphicsDevice, AbsentObjectsMakeCallsHarmless) {
  HeadlessWindowSystem windows(4, 4);
  SoftCanvas canvas(&windows);
  SoftGraphicsDevice device(canvas, windows);
  const ScreenVertex quad[4] = {At(0, 0, 0xFFFFFFFFu, 0, 0), At(4, 0, 0xFFFFFFFFu, 1, 0),
                                At(0, 4, 0xFFFFFFFFu, 0, 1), At(4, 4, 0xFFFFFFFFu, 1, 1)};
  // Without DirectDraw the creating calls must report failure, while the draw, clear and blit
  // below return nothing and must simply leave the screen black.
  EXPECT_NE(device.CreateTexture(DeviceSurface::GlowTexture, {64, 64}), kDeviceOk) << "no DirectDraw yet";
  EXPECT_NE(device.CreateDevice(), kDeviceOk);
  device.DrawPrimitive(PrimitiveType::TriangleStrip, kScreenVertexFormat, quad, 4, 0);
  device.ClearBackBuffer();
  device.BlitToPrimary({0, 0, 4, 4});
  EXPECT_EQ(device.GetSurfaceDC(DeviceSurface::BackBuffer), 0u);
  for (std::uint32_t pixel : windows.Screen().pixels) EXPECT_EQ(pixel, 0u);
}

}  // namespace
