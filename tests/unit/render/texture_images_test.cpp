#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>

#include "fakes/recording_canvas.h"
#include "platform/soft/canvas/soft_canvas.h"
#include "render/texture_images.h"

namespace {

TEST(GlowTexture, FallsByEightPerWholeTexelFromTexel32) {
  struct Case {
    std::int32_t x, y;
    std::uint8_t grey;
  };
  // 255 − 8 × whole distance from (32, 32), not below zero: (34, 34) is 2.83 away, so 255 − 16 =
  // 239. With the centre at 32 of 64, column 0 is 32 away and black, while column 63 is 31 away
  // and still 7.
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
  // Equal states mean exactly 4096 draws, one per texel, so whatever uses the generator next
  // continues from a known point.
  RandomGenerator after;
  for (int i = 0; i < 4096; ++i) NextRandom(after);
  EXPECT_EQ(random.state, after.state);
  EXPECT_EQ(canvas.pixels.size(), 4096u);
  // A draw is divided by 128 and cut to a whole number: 32766 / 128 = 255.98 gives 255.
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
  // The lowest text starts at 80 with a font height of 40, so it ends at 120, above row 128 where
  // the visible half stops.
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

// A face of 30 pixels an average character by its own width, the
// characters as wide as asked otherwise.
std::int32_t ModelExtent(const FontRequest& font, std::string_view text) {
  return static_cast<std::int32_t>(text.size()) * (font.width > 0 ? font.width : 30);
}

TEST(LogoTexture, TheWidestWidthThatFitsIsFoundAndTheContextKeepsItsFont) {
  struct Case {
    std::string_view text;
    std::int32_t room;
    std::int32_t width;
  };
  const Case cases[] = {
      {"GlimmerDash", 232, 21},  // 231 fits, 242 does not
      {"ab", 10, 5},             // fits exactly
      {"ab", 11, 5},
      {"abc", 2, 1},  // nothing fits: the narrowest
      {"a", 40, 40},  // the whole room for one character
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    canvas.extent = ModelExtent;
    const GdiObject own = canvas.CreateFont(LogoFont());
    canvas.SelectObject(9, own);
    EXPECT_EQ(WidestFittingWidth(canvas, 9, LogoFont(), c.text, c.room), c.width) << c.text << " in " << c.room;
    EXPECT_EQ(canvas.TextExtent(9, "abcd"), 120) << "the context's own font is back";
    EXPECT_EQ(canvas.liveObjects, std::set<std::uintptr_t>{own}) << "every font tried is deleted";
  }
}

TEST(LogoTexture, OnlyATextThatWouldPassTheRightEdgeIsDrawnNarrower) {
  RecordingCanvas canvas;
  // "Yuzo_pak's" (10 × 20 from 8) and "GlimmerDash" (11 × 20 from 24) fit at
  // the face's own width; "Version 0.1.0" (13 × 20 from 30) does not.
  canvas.extent = [](const FontRequest& font, std::string_view text) {
    return static_cast<std::int32_t>(text.size()) * (font.width > 0 ? font.width : 20);
  };
  const ImageObjects objects = DrawLogoImage(canvas, 9);
  ASSERT_EQ(canvas.texts.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(canvas.texts[i].font) << i;
    EXPECT_EQ(canvas.texts[i].font->width, 0) << canvas.texts[i].text;
  }
  ASSERT_TRUE(canvas.texts[2].font);
  EXPECT_EQ(canvas.texts[2].font->width, 17);  // 13 × 17 = 221 of the 226 pixels from 30
  EXPECT_EQ(canvas.texts[2].font->height, 40);
  EXPECT_TRUE(canvas.texts[2].font->italic);
  EXPECT_EQ(canvas.texts[2].x, 30);
  EXPECT_EQ(canvas.fontFaces.back(), "Arial Black");
  // What is left for the release after the copy: the image's own font and brush.
  EXPECT_EQ(canvas.liveObjects, (std::set<std::uintptr_t>{objects.brush, objects.font}));
}

// Drawn for real: the texts land in the upper half in their colours, the rest stays grey.
PixelSurface DrawnLogo(FontLibrary& fonts) {
  SoftCanvas canvas(fonts, nullptr);
  PixelSurface surface(256, 256);
  const DcHandle dc = canvas.AttachSurface(surface);
  const ImageObjects objects = DrawLogoImage(canvas, dc);
  // The font is swapped out before it is deleted, as GDI requires, and the surface is detached
  // before it is returned.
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
  // The minimum keeps a logo without any text from passing.
  EXPECT_GT(tinted, 500);
}

// A folder with one face far wider than the logo's, so that every request gets it.
std::filesystem::path WideFaceFolder() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gd-render-wide-face";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
                             folder / "DejaVuSansMono-Bold.ttf", std::filesystem::copy_options::overwrite_existing);
  return folder;
}

TEST(LogoTexture, AFaceTooWideForTheImageIsNarrowedUntilItsTextsAreWhole) {
  FontLibrary wide(WideFaceFolder());
  const auto face = wide.Open(LogoFont());
  ASSERT_TRUE(face);
  // The fixture shows the fault: at the face's own width the last text passes the edge.
  ASSERT_GT(30 + TextWidth(*face, "Version 0.1.0"), 256);
  // Drawn into a bitmap twice as wide, whose right half the image's grey
  // leaves black: a text that passed the edge would show there.
  SoftCanvas canvas(wide, nullptr);
  PixelSurface surface(512, 256);
  const DcHandle dc = canvas.AttachSurface(surface);
  const ImageObjects objects = DrawLogoImage(canvas, dc);
  canvas.SelectObject(dc, objects.previousFont);
  canvas.DeleteObject(objects.font);
  canvas.DeleteObject(objects.brush);
  canvas.DetachSurface(dc);
  for (std::int32_t y = 0; y < 256; ++y) {
    for (std::int32_t x = 256; x < 512; ++x) ASSERT_EQ(surface.Row(y)[x], 0u) << x << "," << y;
  }
  // The narrowed text still spans nearly all its room: in full colour beyond x 220.
  std::int32_t rightmost = 0;
  for (std::int32_t y = 80; y < 128; ++y) {
    for (std::int32_t x = 0; x < 256; ++x) {
      if (surface.Row(y)[x] == 0xFFE0FFu) rightmost = std::max(rightmost, x);
    }
  }
  EXPECT_GT(rightmost, 220);
}

TEST(LogoTexture, WithoutAnyFontIsPlainGrey) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "gd-render-no-fonts";
  std::filesystem::create_directories(empty);
  FontLibrary none(empty);
  const PixelSurface logo = DrawnLogo(none);
  // Missing fonts leave the grey fill untouched rather than fail. The assertion ends the test at
  // the first wrong pixel instead of reporting up to 65536.
  for (std::uint32_t pixel : logo.pixels) ASSERT_EQ(pixel, 0x808080u);
}

}  // namespace
