#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/recording_canvas.h"
#include "platform/soft/canvas/soft_canvas.h"
#include "render/texture_images.h"

namespace {

TEST(GlowTexture, FallsByEightPerWholeTexelFromTexel32) {
  struct Case {
    std::int32_t x, y;
    std::uint8_t grey;
  };
  const Case cases[] = {{32, 32, 255}, {31, 32, 247}, {33, 32, 247}, {0, 32, 0}, {63, 32, 7},
                        {1, 32, 7},    {32, 0, 0},    {33, 33, 247}, {34, 34, 239}, {0, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(GlowTexel(c.x, c.y), c.grey) << c.x << "," << c.y;
}

TEST(NoiseTexture, TakesTheFirst4096DrawsRowByRow) {
  RecordingCanvas canvas;
  RandomGenerator random;  // the start state
  DrawNoiseImage(canvas, 1, random);
  const std::uint8_t firstRow[] = {0, 144, 49, 207};
  for (std::int32_t x = 0; x < 4; ++x) EXPECT_EQ(canvas.pixels.at({x, 0}), Rgb(firstRow[x], firstRow[x], firstRow[x]));
  RandomGenerator after;
  for (int i = 0; i < 4096; ++i) NextRandom(after);
  EXPECT_EQ(random.state, after.state);
  EXPECT_EQ(canvas.pixels.size(), 4096u);
  EXPECT_EQ(NoiseTexel(32766), 255);
  EXPECT_EQ(NoiseTexel(128), 1);
  EXPECT_EQ(NoiseTexel(127), 0);
}

TEST(LogoTexture, IsGreyWithThreeTextsInTheHeavyItalicFace) {
  RecordingCanvas canvas;
  const ImageObjects objects = DrawLogoImage(canvas, 9);
  EXPECT_EQ(canvas.calls.at(0).rfind("CreateSolidBrush " + std::to_string(Rgb(128, 128, 128)), 0), 0u);
  EXPECT_EQ(canvas.calls.at(1), "FillRect #9 0,0,256,256 " + RecordingCanvas::Handle(objects.brush));
  ASSERT_EQ(canvas.fonts.size(), 1u);
  const FontRequest& font = canvas.fonts[0];
  EXPECT_EQ(canvas.fontFaces[0], "Arial Black");
  EXPECT_EQ(font.height, 40);
  EXPECT_EQ(font.width, 0);
  EXPECT_EQ(font.weight, 700);
  EXPECT_TRUE(font.italic);
  EXPECT_FALSE(font.underline);
  EXPECT_FALSE(font.strikeOut);
  EXPECT_EQ(font.outPrecision, kOutRasterPrecis);
  EXPECT_EQ(font.quality, kProofQuality);
  EXPECT_EQ(font.pitchAndFamily, kFamilyDecorative | kVariablePitch);
  ASSERT_EQ(canvas.texts.size(), 3u);
  EXPECT_EQ(canvas.texts[0].text, "Yuzo_pak's");
  EXPECT_EQ(canvas.texts[0].x, 8);
  EXPECT_EQ(canvas.texts[0].y, 4);
  EXPECT_EQ(canvas.texts[0].colour, Rgb(224, 224, 255));
  EXPECT_EQ(canvas.texts[1].text, "GlimmerDash");
  EXPECT_EQ(canvas.texts[1].x, 24);
  EXPECT_EQ(canvas.texts[1].y, 40);
  EXPECT_EQ(canvas.texts[1].colour, Rgb(255, 224, 224));
  EXPECT_EQ(canvas.texts[2].text, "Version 0.1.0");
  EXPECT_EQ(canvas.texts[2].x, 30);
  EXPECT_EQ(canvas.texts[2].y, 80);
  EXPECT_EQ(canvas.texts[2].colour, Rgb(255, 224, 255));
  EXPECT_NE(std::find(canvas.calls.begin(), canvas.calls.end(), "SetBkMode 1"), canvas.calls.end());
}

// Drawn for real: the texts land in the upper half in their colours, the rest stays grey.
PixelSurface DrawnLogo(FontLibrary& fonts) {
  SoftCanvas canvas(fonts, nullptr);
  PixelSurface surface(256, 256);
  const DcHandle dc = canvas.AttachSurface(surface);
  const ImageObjects objects = DrawLogoImage(canvas, dc);
  canvas.SelectObject(dc, objects.previousFont);
  canvas.DeleteObject(objects.font);
  canvas.DeleteObject(objects.brush);
  canvas.DetachSurface(dc);
  return surface;
}

TEST(LogoTexture, DrawnWithASystemFaceShowsTheTextsOnlyInTheUpperHalf) {
  const PixelSurface logo = DrawnLogo(FontLibrary::System());
  int tinted = 0;
  for (std::int32_t y = 0; y < 256; ++y) {
    for (std::int32_t x = 0; x < 256; ++x) {
      const std::uint32_t pixel = logo.Row(y)[x];
      if (pixel == 0x808080u) continue;
      EXPECT_LT(y, 128) << "text below the visible half at " << x << "," << y;
      ++tinted;
    }
  }
  EXPECT_GT(tinted, 500);
}

TEST(LogoTexture, WithoutAnyFontIsPlainGrey) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "gd-render-no-fonts";
  std::filesystem::create_directories(empty);
  FontLibrary none(empty);
  const PixelSurface logo = DrawnLogo(none);
  for (std::uint32_t pixel : logo.pixels) ASSERT_EQ(pixel, 0x808080u);
}

}  // namespace
