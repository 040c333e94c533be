#include <gtest/gtest.h>

#include <filesystem>

#include "platform/soft/canvas/dialog_templates.h"
#include "platform/soft/canvas/text.h"

namespace {

FontRequest PanelFont() {
  return {.height = 16, .weight = kWeightBold, .charSet = kShiftJisCharset,
          .pitchAndFamily = kFixedPitch | kFamilyModern, .face = "MS ゴシック"};
}

TEST(DialogUnits, TheSettingsPanelTemplateIsKnownWithItsCaptionUnitsAndFont) {
  const auto panel = FindDialogTemplate(2003);
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->caption, "Yuzo_pak's - GlimmerDash Version 0.0.1");
  EXPECT_EQ(panel->widthUnits, 194);
  EXPECT_EQ(panel->heightUnits, 95);
  EXPECT_EQ(panel->fontPoints, 9);
  EXPECT_EQ(panel->fontFace, "ＭＳ Ｐゴシック");
  EXPECT_FALSE(FindDialogTemplate(2004));
}

TEST(DialogUnits, PixelsAreUnitsTimesBaseUnitsRoundedAsTheDialogManagerDoes) {
  const DialogTemplate panel = *FindDialogTemplate(2003);
  struct Case {
    DialogBaseUnits units;
    std::int32_t width, height;
  };
  // 194 × 7 / 4 = 339.5 and 95 × 12 / 8 = 142.5 round up; 95 × 14 / 8 = 166.25 down.
  const Case cases[] = {{{7, 14}, 340, 166}, {{6, 12}, 291, 143}, {{8, 16}, 388, 190}};
  for (const Case& c : cases) {
    const PixelSize size = ClientPixels(panel, c.units);
    EXPECT_EQ(size.width, c.width) << c.units.x;
    EXPECT_EQ(size.height, c.height) << c.units.y;
  }
}

// The template's "ＭＳ Ｐゴシック" is not on Linux: the face that stands in
// for it gives the base units, DejaVu Sans at 12 pixels per em here as under
// Wine: 385 pixels for the 52 letters, a cell of 14.
TEST(DialogUnits, TheSettingsPanelHasTheSizeItsFontGivesAndItsValueTextsFit) {
  const DialogTemplate panel = *FindDialogTemplate(2003);
  const DialogBaseUnits units = MeasureDialogBaseUnits(FontLibrary::System(), panel, 96);
  EXPECT_EQ(units.x, 7);
  EXPECT_EQ(units.y, 14);
  const PixelSize size = ClientPixels(panel, units);
  EXPECT_EQ(size.width, 340);
  EXPECT_EQ(size.height, 166);
  // The value texts stand at x = 260 and show whole.
  const auto face = FontLibrary::System().Open(PanelFont());
  ASSERT_NE(face, nullptr);
  for (const char* text : {"30/30Sec", "1/30Sec", "1/10Sec", "1"}) {
    EXPECT_LE(260 + TextWidth(*face, text), size.width) << text;
  }
}

TEST(DialogUnits, WithoutAnyFaceTheEmGivesTheBaseUnits) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "glimmerdash-no-fonts";
  std::filesystem::create_directories(empty);
  FontLibrary noFonts(empty);
  testing::internal::CaptureStderr();
  const DialogBaseUnits units = MeasureDialogBaseUnits(noFonts, *FindDialogTemplate(2003), 96);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(units.x, 6);
  EXPECT_EQ(units.y, 12);
}

}  // namespace
