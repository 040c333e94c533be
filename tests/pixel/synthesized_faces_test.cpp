// Faces a family does not have, made as GDI makes them: on a machine whose
// only face is an upright regular one, italic text comes out sheared and bold
// text heavier, whether fontconfig's rules synthesize them or not.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/soft/canvas/text.h"

namespace {

// From fonts-dejavu-core, which the scripts install: upright, regular only.
const std::filesystem::path kUprightFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// fontconfig's usual synthesis: an italic asked of a roman face gets a shear
// in its matrix and is reported oblique; a bold asked of a light face is
// marked for emboldening.
constexpr const char* kSynthesisRules = R"(
  <match target="font">
    <test name="slant"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix></times>
    </edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
)";

// A folder holding the one upright face, and a fontconfig configuration
// naming only that folder, with or without the synthesis rules.
class OneUprightFace {
 public:
  explicit OneUprightFace(bool withRules)
      : folder_(std::filesystem::temp_directory_path() /
                ("glimmerdash-one-face-" + std::to_string(::getpid()) + (withRules ? "-rules" : "-plain"))) {
    std::filesystem::create_directories(folder_ / "fonts");
    std::filesystem::copy_file(kUprightFace, folder_ / "fonts" / kUprightFace.filename(),
                               std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path config = folder_ / "fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << (folder_ / "fonts").string()
                          << "</dir>\n  <cachedir>" << (folder_ / "cache").string() << "</cachedir>\n"
                          << (withRules ? kSynthesisRules : "") << "</fontconfig>\n";
    const char* old = std::getenv("FONTCONFIG_FILE");
    oldConfig_ = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
    library_ = std::make_unique<FontLibrary>();
  }
  ~OneUprightFace() {
    library_.reset();
    if (oldConfig_) {
      ::setenv("FONTCONFIG_FILE", oldConfig_->c_str(), 1);
    } else {
      ::unsetenv("FONTCONFIG_FILE");
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  OneUprightFace(const OneUprightFace&) = delete;
  OneUprightFace& operator=(const OneUprightFace&) = delete;

  FontLibrary& Library() { return *library_; }

 private:
  std::filesystem::path folder_;
  std::optional<std::string> oldConfig_;
  std::unique_ptr<FontLibrary> library_;
};

constexpr std::int32_t kWeightRegular = 400;  // FW_NORMAL

FontRequest Request(bool italic, std::int32_t weight) {
  return {.height = -40, .weight = weight, .italic = italic, .face = "DejaVu Sans"};
}

// Black text on white: the ink's total coverage and the lean of its strokes.
struct Ink {
  double coverage = 0;  // in pixels of full ink
  double lean = 0;      // horizontal shift of the ink per pixel upwards
};

Ink InkOf(const TextFace& face, std::string_view text) {
  PixelSurface surface(300, 80);
  std::fill(surface.pixels.begin(), surface.pixels.end(), 0x00FFFFFFu);
  DrawText(surface, face, 40, 10, text, 0);
  // Ink-weighted mean x of the rows above and below the middle of the ink.
  double upperInk = 0, upperX = 0, upperY = 0, lowerInk = 0, lowerX = 0, lowerY = 0;
  double top = surface.height, bottom = 0;
  Ink ink;
  for (std::int32_t y = 0; y < surface.height; ++y) {
    for (std::int32_t x = 0; x < surface.width; ++x) {
      if ((surface.Row(y)[x] & 0xFF) != 0xFF) {
        top = std::min<double>(top, y);
        bottom = std::max<double>(bottom, y);
      }
    }
  }
  const double middle = (top + bottom) / 2;
  for (std::int32_t y = 0; y < surface.height; ++y) {
    for (std::int32_t x = 0; x < surface.width; ++x) {
      const double a = (255 - (surface.Row(y)[x] & 0xFF)) / 255.0;
      ink.coverage += a;
      if (y < middle) {
        upperInk += a, upperX += a * x, upperY += a * y;
      } else {
        lowerInk += a, lowerX += a * x, lowerY += a * y;
      }
    }
  }
  if (upperInk > 0 && lowerInk > 0) {
    ink.lean = (upperX / upperInk - lowerX / lowerInk) / (lowerY / lowerInk - upperY / upperInk);
  }
  return ink;
}

TEST(SynthesizedFaces, ItalicIsShearedAndBoldIsHeavierFromOneUprightFace) {
  for (const bool withRules : {true, false}) {
    SCOPED_TRACE(withRules ? "fontconfig synthesizes" : "fontconfig synthesizes nothing");
    OneUprightFace machine(withRules);
    const auto regular = machine.Library().Open(Request(false, kWeightRegular));
    const auto italic = machine.Library().Open(Request(true, kWeightRegular));
    const auto bold = machine.Library().Open(Request(false, kWeightBold));
    const auto boldItalic = machine.Library().Open(Request(true, kWeightBold));
    ASSERT_TRUE(regular && italic && bold && boldItalic);

    // Vertical strokes: upright they stand straight, italic they lean by
    // the synthetic shear of 0.2.
    EXPECT_NEAR(InkOf(*regular, "lIl").lean, 0.0, 0.02);
    EXPECT_NEAR(InkOf(*italic, "lIl").lean, 0.2, 0.04);
    EXPECT_NEAR(InkOf(*boldItalic, "lIl").lean, 0.2, 0.04);
    // Sheared only once, whatever sheared it.
    EXPECT_NEAR(InkOf(*italic, "lIl").coverage, InkOf(*regular, "lIl").coverage,
                InkOf(*regular, "lIl").coverage * 0.05);

    // Bold: more ink, and each glyph one pixel wider, as GDI emboldens.
    EXPECT_GT(InkOf(*bold, "Hello").coverage, InkOf(*regular, "Hello").coverage * 1.15);
    EXPECT_GT(InkOf(*boldItalic, "Hello").coverage, InkOf(*italic, "Hello").coverage * 1.15);
    EXPECT_EQ(TextWidth(*bold, "Hello"), TextWidth(*regular, "Hello") + 5);
    EXPECT_EQ(TextWidth(*italic, "Hello"), TextWidth(*regular, "Hello"));
  }
}

// A positive height is the cell (the face's Windows ascent and descent): the
// em is rounded to whole pixels, and taken one smaller where the cell would
// be taller than asked; a negative height is the em. The cells are those
// Wine's GDI gives the same face.
TEST(SynthesizedFaces, TheCellHeightFollowsGdiSizeMapping) {
  struct Case {
    std::int32_t height;
    std::int32_t cell;
  };
  const Case cases[] = {{14, 14}, {15, 15}, {16, 16}, {17, 18}, {18, 18}, {-12, 14}, {-13, 15}, {0, 16}};
  OneUprightFace machine(true);
  for (const Case& c : cases) {
    const auto face = machine.Library().Open({.height = c.height, .face = "DejaVu Sans"});
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(CellHeight(*face), c.cell) << c.height;
  }
}

}  // namespace
