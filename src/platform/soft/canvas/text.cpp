#include "platform/soft/canvas/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <iostream>
#include <string>

#include "platform/soft/canvas/utf8.h"

class TextFace {
 public:
  TextFace(FT_Face face, bool embolden, std::int32_t cellHeight, std::int32_t ascent)
      : face_(face), embolden_(embolden), cellHeight_(cellHeight), ascent_(ascent) {}
  ~TextFace() { FT_Done_Face(face_); }
  TextFace(const TextFace&) = delete;
  TextFace& operator=(const TextFace&) = delete;

  // Loads the glyph of `codePoint` into the face's slot; false when it cannot be drawn.
  bool LoadGlyph(char32_t codePoint, bool render) const {
    if (!LoadOutline(codePoint, FT_LOAD_DEFAULT)) return false;
    if (!render) return true;
    const bool drawable = face_->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face_->glyph->outline.n_contours > 0;
    if (FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    // Hinting can snap a thin stroke (an underscore, at some sizes) to
    // nothing: such a glyph is drawn from its outline as designed instead.
    if (!drawable || !IsBlank(face_->glyph->bitmap)) return true;
    return LoadOutline(codePoint, FT_LOAD_NO_HINTING) && FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) == 0;
  }
  FT_GlyphSlot Slot() const { return face_->glyph; }
  // The loaded glyph's advance in whole pixels, as GDI lays text out.
  long Advance() const { return ((face_->glyph->advance.x + 32) >> 6) + (embolden_ ? 1 : 0); }
  bool HasGlyph(char32_t codePoint) const { return FT_Get_Char_Index(face_, codePoint) != 0; }
  std::int32_t CellHeight() const { return cellHeight_; }
  std::int32_t Ascent() const { return ascent_; }

 private:
  bool LoadOutline(char32_t codePoint, FT_Int32 flags) const {
    if (FT_Load_Char(face_, codePoint, flags) != 0) return false;
    // GDI's synthetic bold: one pixel wider, on the outline and the advance.
    if (embolden_ && face_->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline_EmboldenXY(&face_->glyph->outline, 64, 0);
    }
    return true;
  }
  static bool IsBlank(const FT_Bitmap& bitmap) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        if (line[column] != 0) return false;
      }
    }
    return true;
  }

  FT_Face face_;
  bool embolden_;
  std::int32_t cellHeight_;
  std::int32_t ascent_;
};

struct FontLibrary::Libraries {
  FT_Library freeType = nullptr;
  FcConfig* config = nullptr;
  ~Libraries() {
    if (config != nullptr) FcConfigDestroy(config);
    if (freeType != nullptr) FT_Done_FreeType(freeType);
  }
};

namespace {

// A GDI cell spans the font's Windows ascent and descent.
struct VerticalMetrics {
  long ascent;   // font units
  long descent;  // font units, positive
};

VerticalMetrics CellMetrics(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) return {os2->usWinAscent, os2->usWinDescent};
  return {face->ascender, -face->descender};
}

// A shear of 0.2 (about 12 degrees), fontconfig's own for a synthetic oblique.
constexpr FT_Matrix kSyntheticShear{0x10000, 0x03333, 0, 0x10000};

FT_Fixed Fixed(double value) { return std::lround(value * 65536.0); }

// The transform the match asks for (FC_MATRIX), or none.
FT_Matrix GlyphTransform(FcPattern* match) {
  FcMatrix* matrix = nullptr;
  if (FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) != FcResultMatch || matrix == nullptr) {
    return {0x10000, 0, 0, 0x10000};
  }
  return {Fixed(matrix->xx), Fixed(matrix->xy), Fixed(matrix->yx), Fixed(matrix->yy)};
}

// Faces drawn in place of those the program names that Debian does not
// ship, chosen for their proportions; the Wine tests' prefix substitutes the
// same, so both builds draw the same glyphs. "Arial Black": a Black weight
// with a tall cell (1.32 em against its 1.41), so the logo's texts fit.
std::string_view StandIn(std::string_view face) {
  if (face == "Arial Black") return "Roboto Black";
  return face;
}

// a × b / c, rounded half away from zero, for a, b >= 0 and c > 0.
long MulDiv(long a, long b, long c) { return (a * b + c / 2) / c; }

// Whole pixels per em for a GDI height: a negative height is the em itself,
// a positive one the cell, whose em is rounded and taken one smaller where
// it would make the cell taller than asked.
long PixelsPerEm(std::int32_t height, long unitsPerEm, long cellUnits) {
  if (height < 0) return -static_cast<long>(height);
  if (cellUnits <= 0) return height;
  long em = MulDiv(unitsPerEm, height, cellUnits);
  if (em > 1 && MulDiv(cellUnits, em, unitsPerEm) > height) --em;
  return em;
}

// The pixels per em across for a GDI width, which asks for the face's
// average character width: the glyphs stretched or narrowed to it. A face
// that states no average keeps its own proportions.
long PixelsAcross(FT_Face face, std::int32_t width, long em) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 == nullptr || os2->xAvgCharWidth <= 0) return em;
  return MulDiv(width, face->units_per_EM, os2->xAvgCharWidth);
}

constexpr std::int32_t kWeightSemiBold = 600;  // FW_SEMIBOLD

// GDI weights are OpenType weights.
int FontconfigWeight(std::int32_t weight) {
  return FcWeightFromOpenType(weight <= 0 ? 400 : weight);
}

}  // namespace

FontLibrary::FontLibrary() : libraries_(std::make_unique<Libraries>()) {
  FT_Init_FreeType(&libraries_->freeType);
  libraries_->config = FcInitLoadConfigAndFonts();
}

FontLibrary::FontLibrary(const std::filesystem::path& directory) : libraries_(std::make_unique<Libraries>()) {
  FT_Init_FreeType(&libraries_->freeType);
  libraries_->config = FcConfigCreate();
  if (libraries_->config != nullptr) {
    FcConfigAppFontAddDir(libraries_->config, reinterpret_cast<const FcChar8*>(directory.c_str()));
  }
}

FontLibrary::~FontLibrary() = default;

FontLibrary& FontLibrary::System() {
  static FontLibrary library;
  return library;
}

std::shared_ptr<const TextFace> FontLibrary::Open(const FontRequest& request) {
  std::string face(request.face);
  const std::string family(StandIn(face));
  if (libraries_->freeType == nullptr || libraries_->config == nullptr) {
    WarnMissing(face);
    return nullptr;
  }
  FcPattern* pattern = FcPatternCreate();
  if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FontconfigWeight(request.weight));
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if ((request.pitchAndFamily & 0x03) == kFixedPitch) FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  if (request.charSet == kShiftJisCharset) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(libraries_->config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(libraries_->config, pattern, &result);
  FcPatternDestroy(pattern);

  FcChar8* file = nullptr;
  if (match == nullptr || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
    if (match != nullptr) FcPatternDestroy(match);
    WarnMissing(face);
    return nullptr;
  }
  int index = 0;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FcBool embolden = FcFalse;
  FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(match, FC_SLANT, 0, &slant);
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
  // A family without the bold or the italic comes out emboldened or sheared,
  // as GDI synthesizes them: fontconfig's rules usually say so (an embolden
  // flag, a matrix and the face reported oblique); a configuration without
  // them leaves the face as it is.
  if (request.weight >= kWeightSemiBold && weight <= FC_WEIGHT_MEDIUM) embolden = FcTrue;
  FT_Matrix transform = GlyphTransform(match);
  if (request.italic && slant == FC_SLANT_ROMAN) {
    FT_Matrix shear = kSyntheticShear;
    FT_Matrix_Multiply(&shear, &transform);
  }
  // A positive height is the cell's, a negative one the em's; 0 asks for the usual size.
  Key key{reinterpret_cast<const char*>(file), index, request.height == 0 ? 16 : request.height,
          request.width < 0 ? -request.width : request.width, embolden == FcTrue, transform.xx, transform.xy, transform.yx, transform.yy};
  FcPatternDestroy(match);
  if (auto found = faces_.find(key); found != faces_.end()) return found->second;
  auto loaded = Load(key);
  if (loaded == nullptr) {
    WarnMissing(face);
    return nullptr;
  }
  faces_.emplace(key, loaded);
  return loaded;
}

std::shared_ptr<const TextFace> FontLibrary::Load(const Key& key) {
  const std::int32_t height = key.height;
  FT_Face face = nullptr;
  if (FT_New_Face(libraries_->freeType, key.file.c_str(), key.index, &face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
  const VerticalMetrics metrics = CellMetrics(face);
  const long cellUnits = metrics.ascent + metrics.descent;
  const long em = PixelsPerEm(height, face->units_per_EM, cellUnits);
  const long across = key.width > 0 ? PixelsAcross(face, key.width, em) : em;
  if (em <= 0 || across <= 0 ||
      FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(across), static_cast<FT_UInt>(em)) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  FT_Matrix transform{key.xx, key.xy, key.yx, key.yy};
  FT_Set_Transform(face, &transform, nullptr);
  const auto ascent = static_cast<std::int32_t>(MulDiv(metrics.ascent, em, face->units_per_EM));
  const auto cell = ascent + static_cast<std::int32_t>(MulDiv(metrics.descent, em, face->units_per_EM));
  return std::make_shared<const TextFace>(face, key.embolden, cell, ascent);
}

void FontLibrary::WarnMissing(std::string_view face) {
  if (warned_.contains(face)) return;
  warned_.emplace(face);
  std::cerr << "glimmerdash: no font can stand in for \"" << face << "\"; its text is left out\n";
}

std::int32_t CellHeight(const TextFace& face) { return face.CellHeight(); }

bool CoversText(const TextFace& face, std::string_view text) {
  for (char32_t codePoint : Utf8CodePoints(text)) {
    if (!face.HasGlyph(codePoint)) return false;
  }
  return true;
}

std::int32_t TextWidth(const TextFace& face, std::string_view text) {
  long pen = 0;
  for (char32_t codePoint : Utf8CodePoints(text)) {
    if (face.LoadGlyph(codePoint, false)) pen += face.Advance();
  }
  return static_cast<std::int32_t>(pen);
}

void DrawText(PixelSurface& surface, const TextFace& face, std::int32_t x, std::int32_t y, std::string_view text,
              std::uint32_t colour) {
  const std::uint32_t red = colour >> 16 & 0xFF;
  const std::uint32_t green = colour >> 8 & 0xFF;
  const std::uint32_t blue = colour & 0xFF;
  const long baseline = static_cast<long>(y) + face.Ascent();
  long pen = x;
  for (char32_t codePoint : Utf8CodePoints(text)) {
    if (!face.LoadGlyph(codePoint, true)) continue;
    const FT_GlyphSlot slot = face.Slot();
    const FT_Bitmap& bitmap = slot->bitmap;
    const long left = pen + slot->bitmap_left;
    const long top = baseline - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const long py = top + static_cast<long>(row);
      if (py < 0 || py >= surface.height) continue;
      const unsigned char* coverage = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
      std::uint32_t* line = surface.Row(static_cast<std::int32_t>(py));
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const long px = left + static_cast<long>(column);
        const std::uint32_t a = coverage[column];
        if (px < 0 || px >= surface.width || a == 0) continue;
        const std::uint32_t old = line[px];
        const auto mix = [a](std::uint32_t from, std::uint32_t to) { return (to * a + from * (255 - a) + 127) / 255; };
        line[px] = mix(old >> 16 & 0xFF, red) << 16 | mix(old >> 8 & 0xFF, green) << 8 | mix(old & 0xFF, blue);
      }
    }
    pen += face.Advance();
  }
}
