#include <gtest/gtest.h>

#include "platform/dialog_fit.h"
#include "platform/dpi_scale.h"
#include "platform/soft/canvas/soft_canvas.h"

namespace {

TEST(DpiScale, LayoutPointsRoundAsGdiMapsThemAndEachPixelBelongsToOneLayoutPixel) {
  struct Case {
    std::int32_t value, dpi, scaled;
  };
  const Case cases[] = {{107, 144, 161}, {108, 144, 162}, {1, 144, 2},   {3, 144, 5},   {16, 144, 24},
                        {16, 192, 32},   {333, 96, 333},  {-16, 144, -24}, {-1, 144, -2}, {5, 120, 6},
                        {2, 120, 3},     {0, 192, 0}};
  for (const Case& c : cases) EXPECT_EQ(ScaleToDpi(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
  for (std::int32_t dpi : {96, 120, 144, 168, 192, 240, 288}) {
    for (std::int32_t pixel = 0; pixel < 2000; ++pixel) {
      const std::int32_t x = LayoutPixelAt(pixel, dpi);
      ASSERT_LE(ScaleToDpi(x, dpi), pixel) << pixel << " at " << dpi;
      ASSERT_GT(ScaleToDpi(x + 1, dpi), pixel) << pixel << " at " << dpi;
    }
  }
}

TEST(DpiScale, EveryDpiIsHeldWithin96To480) {
  struct Case {
    std::int32_t dpi, held;
  };
  const Case cases[] = {{-1, 96}, {0, 96}, {1, 96}, {95, 96}, {96, 96}, {288, 288}, {480, 480}, {481, 480}, {4800, 480}};
  for (const Case& c : cases) EXPECT_EQ(ClampDpi(c.dpi), c.held) << c.dpi;
}

TEST(DialogFit, ADialogTooBigForItsWorkAreaIsDrawnAtTheLargestDpiThatFits) {
  struct Case {
    const char* what;
    std::int32_t width, height, dpi, frameWidth, frameHeight, areaWidth, areaHeight;
    DialogFit fit;
  };
  const Case cases[] = {
      {"fits as it is", 340, 166, 96, 0, 0, 1920, 1080, {340, 166, 96}},
      {"fits exactly", 922, 416, 240, 0, 0, 922, 416, {922, 416, 240}},
      // 1067 × 276 / 288 = 1022.6; at 277 it would be 1026.
      {"288 dpi on 1024 × 768", 1067, 487, 288, 0, 0, 1024, 768, {1022, 466, 276}},
      // With Windows' frame around it the client area gets less.
      {"288 dpi on 1024 × 768 with a frame", 1067, 487, 288, 16, 39, 1024, 728, {1007, 459, 272}},
      // 487 × 237 / 288 = 400.8, whole pixels down.
      {"too tall only", 1067, 487, 288, 0, 0, 1920, 400, {878, 400, 237}},
      // A display that claims 4800 dpi: held to 480 first, which fits.
      {"4800 dpi", 17994, 8301, 4800, 0, 0, 3840, 2160, {1799, 830, 480}},
      // One that claims 1 dpi (Wine's LogPixels 1): the client area its dialog manager
      // makes of that, drawn at 96 dpi; scaled from 1 dpi it would be 96 times as wide.
      {"1 dpi", 437, 190, 1, 0, 0, 1920, 1080, {437, 190, 96}},
      // Nothing fits a tiny work area: 96 dpi all the same.
      {"a work area smaller than 96 dpi's", 340, 166, 96, 0, 0, 320, 200, {340, 166, 96}},
      {"no dpi", 340, 166, 0, 0, 0, 1920, 1080, {340, 166, 96}},
  };
  for (const Case& c : cases) {
    const DialogFit fit =
        FitDialog(c.width, c.height, c.dpi, c.frameWidth, c.frameHeight, c.areaWidth, c.areaHeight);
    EXPECT_EQ(fit.width, c.fit.width) << c.what;
    EXPECT_EQ(fit.height, c.fit.height) << c.what;
    EXPECT_EQ(fit.dpi, c.fit.dpi) << c.what;
  }
}

TEST(CanvasScale, ShapesLandOnTheScaledPointsWithOnePixelOutlines) {
  SoftCanvas canvas;
  PixelSurface surface(40, 40);
  const DcHandle dc = canvas.AttachSurface(surface);
  const GdiObject pen = canvas.CreatePen(kPenSolid, 0, Rgb(255, 0, 0));
  const GdiObject firstPen = canvas.SelectObject(dc, pen);
  canvas.SetScale(dc, 144);
  canvas.Rectangle(dc, 3, 3, 11, 9);  // pixels 5..16 x 5..13
  canvas.MoveTo(dc, 15, 1);
  canvas.LineTo(dc, 15, 5);  // column 23, rows 2..7
  canvas.SetScale(dc, 96);
  canvas.SetPixel(dc, 30, 30, Rgb(0, 255, 0));  // as given again
  canvas.SelectObject(dc, firstPen);
  canvas.DeleteObject(pen);
  canvas.DetachSurface(dc);
  const auto at = [&](std::int32_t x, std::int32_t y) { return surface.Row(y)[x]; };
  for (std::int32_t x = 5; x <= 16; ++x) {
    EXPECT_EQ(at(x, 5), 0xFF0000u) << x;
    EXPECT_EQ(at(x, 13), 0xFF0000u) << x;
  }
  EXPECT_EQ(at(16, 9), 0xFF0000u);
  EXPECT_EQ(at(15, 9), 0xFFFFFFu);  // the stock white brush inside a one-pixel outline
  EXPECT_EQ(at(17, 9), 0u);
  EXPECT_EQ(at(5, 14), 0u);
  for (std::int32_t y = 2; y <= 7; ++y) EXPECT_EQ(at(23, y), 0xFF0000u) << y;
  EXPECT_EQ(at(23, 8), 0u);
  EXPECT_EQ(at(30, 30), 0x00FF00u);
}

TEST(CanvasScale, AFontsWidthIsItsAverageCharacterWidth) {
  SoftCanvas canvas;
  PixelSurface surface(1, 1);
  const DcHandle dc = canvas.AttachSurface(surface);
  const auto extent = [&](std::int32_t width) {
    const GdiObject font = canvas.CreateFont({.height = 40, .width = width, .face = "DejaVu Sans Mono"});
    const GdiObject first = canvas.SelectObject(dc, font);
    const std::int32_t pixels = canvas.TextExtent(dc, "0123456789");
    canvas.SelectObject(dc, first);
    canvas.DeleteObject(font);
    return pixels;
  };
  // A monospaced face's every character is its average.
  EXPECT_NEAR(extent(0), 200, 10);  // its own: 0.6 em of a 34-pixel em
  EXPECT_NEAR(extent(10), 100, 10);
  EXPECT_NEAR(extent(30), 300, 10);
  canvas.DetachSurface(dc);
}

}  // namespace
