#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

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

// A copy of DejaVu Sans with one of its tables rewritten, alone in a folder
// of its own, as a crafted font file would stand in for the dialog's face.
using Bytes = std::vector<unsigned char>;
std::uint32_t BigEndian(const Bytes& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = value << 8 | bytes[at + i];
  return value;
}
void PutBigEndian16(Bytes& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<unsigned char>(value >> 8);
  bytes[at + 1] = static_cast<unsigned char>(value);
}
std::size_t TableAt(const Bytes& font, const char* tag) {
  const std::uint32_t tables = BigEndian(font, 4, 2);
  for (std::uint32_t i = 0; i < tables; ++i) {
    const std::size_t record = 12 + 16 * i;
    if (std::string(font.begin() + static_cast<std::ptrdiff_t>(record),
                    font.begin() + static_cast<std::ptrdiff_t>(record) + 4) == tag) {
      return BigEndian(font, record + 8, 4);
    }
  }
  return 0;
}
std::filesystem::path CraftedFace(const std::string& name, const std::function<void(Bytes&)>& craft) {
  std::ifstream original("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  Bytes font{std::istreambuf_iterator<char>(original), std::istreambuf_iterator<char>()};
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("glimmerdash-crafted-" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  if (font.size() < 12) return folder;
  craft(font);
  std::ofstream(folder / "crafted.ttf", std::ios::binary).write(reinterpret_cast<const char*>(font.data()),
                                                                  static_cast<std::streamsize>(font.size()));
  return folder;
}

TEST(DialogUnits, ACraftedFaceLeavesTheDialogTheSizeOfItsTemplateInAPlausibleFace) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> craft;
    DialogBaseUnits units;  // at 96 dpi, an em of 12
  };
  const Case cases[] = {
      {"as shipped", [](Bytes&) {}, {7, 14}},
      // Every advance 0: letters no wider than half an em, not a panel 1 pixel wide.
      {"zero advances",
       [](Bytes& font) {
         const std::size_t hhea = TableAt(font, "hhea");
         const std::size_t hmtx = TableAt(font, "hmtx");
         const std::uint32_t metrics = BigEndian(font, hhea + 34, 2);
         for (std::uint32_t i = 0; i < metrics; ++i) PutBigEndian16(font, hmtx + 4 * i, 0);
       },
       {6, 14}},
      // 16 units to the em: every glyph and the cell 128 times as large, held to an em and two.
      {"16 units per em", [](Bytes& font) { PutBigEndian16(font, TableAt(font, "head") + 18, 16); }, {12, 24}},
  };
  const DialogTemplate panel = *FindDialogTemplate(2003);
  for (const Case& c : cases) {
    FontLibrary crafted(CraftedFace(c.name, c.craft));
    const DialogBaseUnits units = MeasureDialogBaseUnits(crafted, panel, 96);
    EXPECT_EQ(units.x, c.units.x) << c.name;
    EXPECT_EQ(units.y, c.units.y) << c.name;
    // At the highest dpi too, the panel stays within twice its shipped size.
    const PixelSize size = ClientPixels(panel, MeasureDialogBaseUnits(crafted, panel, 480));
    EXPECT_LE(size.width, 2 * 1700) << c.name;
    EXPECT_LE(size.height, 2 * 830) << c.name;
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
