/*
 * Draws text with fonts from a FontLibrary and checks the ink it leaves rather than exact glyph
 * shapes, which depend on the fonts installed. TextSheet sets up canvas, surface and font, a test
 * calls TextOut on its DC, and InkOf boils the surface down to a bounding box and pixel counts.
 * Where a text's place matters, the box is compared with TextWidth and CellHeight of a face opened
 * for the same request, so measuring and drawing must agree. The last test swaps in an empty font
 * directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/dpi_scale.h"
#include "platform/soft/canvas/soft_canvas.h"

namespace {

// Its blue differs from its red and green, so neither the white background of opaque text nor a
// grey between black and white can equal it and be taken for paper.
constexpr std::uint32_t kPaper = 0x00E0E0FF;

FontRequest PanelFont() {
  return {.height = 16, .weight = kWeightBold, .charSet = kShiftJisCharset,
          .pitchAndFamily = kFixedPitch | kFamilyModern, .face = "MS ゴシック"};
}

FontRequest LogoFont() {
  return {.height = 40, .weight = kWeightBold, .italic = true, .outPrecision = kOutRasterPrecis,
          .quality = kProofQuality, .pitchAndFamily = kVariablePitch | kFamilyDecorative, .face = "Arial Black"};
}

struct Ink {
  // Starts inside out, so that the first ink pixel sets all four sides. Without ink it stays that
  // way, so a test for missing ink has to look at pixels and not at the box.
  std::int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right, bottom excluded
  std::int32_t pixels = 0;
  std::int32_t full = 0;  // pixels exactly in the text colour
};

Ink InkOf(const PixelSurface& surface, std::uint32_t colour) {
  Ink ink;
  for (std::int32_t y = 0; y < surface.height; ++y) {
    for (std::int32_t x = 0; x < surface.width; ++x) {
      const std::uint32_t pixel = surface.Row(y)[x];
      // Whatever is not paper counts as ink, the blended edges of a letter too; full counts the
      // pixels that took the text colour unblended.
      if (pixel == kPaper) continue;
      ++ink.pixels;
      ink.full += pixel == colour ? 1 : 0;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x + 1);
      ink.bottom = std::max(ink.bottom, y + 1);
    }
  }
  return ink;
}

// Draws one text on paper and reports its ink.
struct TextSheet {
  explicit TextSheet(const FontRequest& request, std::int32_t width = 200, std::int32_t height = 80)
      : surface(width, height) {
    std::fill(surface.pixels.begin(), surface.pixels.end(), kPaper);
    dc = canvas.AttachSurface(surface);
    font = canvas.CreateFont(request);
    stockFont = canvas.SelectObject(dc, font);
    // Opaque mode would fill the cell with white, which InkOf would count as ink.
    canvas.SetBkMode(dc, kBackgroundTransparent);
  }
  ~TextSheet() {
    // The font has to leave the DC before it is deleted, and the DC has to go while surface and
    // canvas still exist.
    canvas.SelectObject(dc, stockFont);
    canvas.DeleteObject(font);
    canvas.DetachSurface(dc);
  }
  SoftCanvas canvas;
  PixelSurface surface;
  DcHandle dc = 0;
  GdiObject font = 0;
  GdiObject stockFont = 0;
};

TEST(CanvasText, TheJapaneseLabelsHaveAFaceWithTheirGlyphs) {
  const auto face = FontLibrary::System().Open(PanelFont());
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(CoversText(*face, "表示方法出現間隔表示速度"));
  EXPECT_TRUE(CoversText(*face, "Yuzo_pak's Glimmer Dash Version 0.1.0 SET Cancel 1/30Sec"));
  EXPECT_EQ(CellHeight(*face), 16);
}

TEST(CanvasText, TheLogoFaceIsAHeavyItalicStandInWhoseTextsFitTheLogo) {
  const auto face = FontLibrary::System().Open(LogoFont());
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(CoversText(*face, "Yuzo_pak's GlimmerDash Version 0.1.0"));
  // The em in whole pixels, never a cell taller than asked.
  EXPECT_LE(CellHeight(*face), 40);
  EXPECT_GE(CellHeight(*face), 38);
  // Each text, from where the logo draws it, ends inside the 256 pixels of
  // the texture with room for its last letter's lean.
  struct Placed {
    const char* text;
    std::int32_t left;
  };
  for (const Placed& placed : {Placed{"Yuzo_pak's", 8}, Placed{"GlimmerDash", 24}, Placed{"Version 0.1.0", 30}}) {
    // A quarter of the cell height is allowed for the lean: with a 40-pixel cell that is 10, so
    // "GlimmerDash" from column 24 may be at most 256 - 24 - 10 = 222 pixels wide.
    EXPECT_LE(placed.left + TextWidth(*face, placed.text) + CellHeight(*face) / 4, 256) << placed.text;
  }
}

// The panel's font at every dpi it is drawn at: hinting snapped the
// underscore of "Yuzo_pak's" to nothing at about 100 to 134, 171 to 188 and
// 237 to 242 dpi, while its outline still has area.
TEST(CanvasText, ThinStrokesKeepTheirInkAtEveryDpiOfThePanel) {
  for (std::int32_t dpi = kLowestDpi; dpi <= kHighestDpi; ++dpi) {
    FontRequest request = PanelFont();
    // The 16-pixel cell grows with the dpi, to 24 at 144 and 80 at 480, more than the default
    // 80-row sheet could hold from row 4; hence the larger sheet below.
    request.height = ScaleToDpi(request.height, dpi);
    for (const char* text : {"_", "-", "."}) {
      TextSheet sheet(request, 400, 160);
      sheet.canvas.TextOut(sheet.dc, 4, 4, text);
      ASSERT_GT(InkOf(sheet.surface, Rgb(0, 0, 0)).pixels, 0) << '"' << text << "\" at " << dpi << " dpi";
    }
  }
}

TEST(CanvasText, TextLiesInsideItsCellFromTheGivenOrigin) {
  struct Case {
    FontRequest request;
    const char* text;
  };
  const Case cases[] = {{PanelFont(), "表示方法"}, {PanelFont(), "Gyps_y"}, {LogoFont(), "GlimmerDash"}};
  for (const Case& c : cases) {
    TextSheet sheet(c.request, 400, 80);
    const auto face = FontLibrary::System().Open(c.request);
    ASSERT_NE(face, nullptr);
    sheet.canvas.SetTextColor(sheet.dc, Rgb(0, 0, 0));
    sheet.canvas.TextOut(sheet.dc, 20, 10, c.text);
    const Ink ink = InkOf(sheet.surface, 0);
    EXPECT_GT(ink.full, 0) << c.text;
    // Letters of an italic may lean a little past the advance.
    EXPECT_GE(ink.left, 20 - 2) << c.text;
    EXPECT_LE(ink.right, 20 + TextWidth(*face, c.text) + CellHeight(*face) / 4) << c.text;
    EXPECT_GE(ink.top, 10) << c.text;
    EXPECT_LE(ink.bottom, 10 + CellHeight(*face)) << c.text;
  }
}

TEST(CanvasText, MovingTheOriginMovesTheInkByTheSameAmount) {
  TextSheet first(PanelFont());
  first.canvas.TextOut(first.dc, 4, 44, "出現間隔");
  TextSheet second(PanelFont());
  second.canvas.TextOut(second.dc, 7, 40, "出現間隔");
  const Ink a = InkOf(first.surface, 0);
  const Ink b = InkOf(second.surface, 0);
  // 3 to the right and 4 up, with the same number of ink pixels: a glyph's shape may not depend on
  // where it is drawn.
  EXPECT_EQ(b.left - a.left, 3);
  EXPECT_EQ(b.top - a.top, -4);
  EXPECT_EQ(a.pixels, b.pixels);
}

TEST(CanvasText, TransparentTextKeepsThePaperBetweenItsStrokes) {
  TextSheet sheet(PanelFont());
  sheet.canvas.SetTextColor(sheet.dc, Rgb(200, 0, 0));
  sheet.canvas.TextOut(sheet.dc, 0, 0, "SET");
  const Ink ink = InkOf(sheet.surface, 0xC80000);
  EXPECT_GT(ink.full, 0);
  const std::int32_t box = (ink.right - ink.left) * (ink.bottom - ink.top);
  EXPECT_LT(ink.pixels, box);  // the paper shows inside the ink's box
}

TEST(CanvasText, OpaqueTextFillsItsCellWithWhiteFirst) {
  TextSheet sheet(PanelFont());
  sheet.canvas.SetBkMode(sheet.dc, 2);  // OPAQUE
  sheet.canvas.TextOut(sheet.dc, 10, 5, "SET");
  const auto face = FontLibrary::System().Open(PanelFont());
  for (std::int32_t y = 5; y < 5 + 16; ++y) {
    for (std::int32_t x = 10; x < 10 + TextWidth(*face, "SET"); ++x) {
      EXPECT_NE(sheet.surface.Row(y)[x], kPaper) << x << "," << y;
    }
  }
  EXPECT_EQ(sheet.surface.Row(5 + 16)[10], kPaper);
}

TEST(CanvasText, MalformedUtf8IsDrawnWithoutHarm) {
  TextSheet sheet(PanelFont(), 60, 20);
  // The length is given because of the zero byte, at which a plain C string would end after three
  // bytes. 0xFF occurs nowhere in UTF-8, and 0xE3 0x81 and 0xF0 0x9F are sequences cut short. A
  // 16-row cell from row 10 also runs off the bottom of the 20-row sheet.
  sheet.canvas.TextOut(sheet.dc, 50, 10, std::string_view("\xFF\xE3\x81\0\xF0\x9F", 6));
  sheet.canvas.TextOut(sheet.dc, -30, -8, "表示方法表示方法表示方法");
  EXPECT_GT(InkOf(sheet.surface, 0).pixels, 0);
}

TEST(CanvasText, AMissingFontDrawsNothingAndIsToldOnce) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "glimmerdash-no-fonts";
  std::filesystem::create_directories(empty);
  FontLibrary noFonts(empty);
  PixelSurface surface(40, 20);
  std::fill(surface.pixels.begin(), surface.pixels.end(), kPaper);
  testing::internal::CaptureStderr();
  {
    SoftCanvas canvas(noFonts, nullptr);
    const DcHandle dc = canvas.AttachSurface(surface);
    // Each round creates, selects and deletes its own font, so the failure has to be remembered
    // beyond the life of one font object to be reported once.
    for (int paint = 0; paint < 3; ++paint) {
      const GdiObject font = canvas.CreateFont(LogoFont());
      EXPECT_NE(font, 0u);
      const GdiObject stock = canvas.SelectObject(dc, font);
      canvas.TextOut(dc, 0, 0, "Yuzo_pak's");
      canvas.SelectObject(dc, stock);
      EXPECT_TRUE(canvas.DeleteObject(font));
    }
    canvas.DetachSurface(dc);
  }
  // Read after the canvas is gone, so a message from its destruction would count too; exactly one
  // line may have been written, and it names the face.
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
  EXPECT_NE(told.find("Arial Black"), std::string::npos) << told;
  EXPECT_EQ(InkOf(surface, 0).pixels, 0);
}

}  // namespace
