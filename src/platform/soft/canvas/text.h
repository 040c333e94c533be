#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "platform/soft/surface/pixel_surface.h"

// Text for the software canvas: fontconfig picks the face that stands in for
// a GDI font request, FreeType draws it.
class TextFace;

class FontLibrary {
 public:
  // The system's fonts.
  FontLibrary();
  // Only the fonts in `directory`.
  explicit FontLibrary(const std::filesystem::path& directory);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The process's one library of system fonts.
  static FontLibrary& System();

  // The face that stands in for the request, or nullptr when no font can be
  // loaded; that is told once per face name, on stderr.
  std::shared_ptr<const TextFace> Open(const FontRequest& request);

 private:
  struct Key {
    std::string file;
    int index;
    std::int32_t height;  // as requested
    std::int32_t width;   // as requested: the average character width, or 0 for the face's own
    bool embolden;
    // The glyphs' transform, 16.16 fixed point: fontconfig's matrix and a
    // shear of ours for an italic that the configuration does not synthesize.
    long xx, xy, yx, yy;
    auto operator<=>(const Key&) const = default;
  };
  std::shared_ptr<const TextFace> Load(const Key& key);
  void WarnMissing(std::string_view face);

  struct Libraries;
  std::unique_ptr<Libraries> libraries_;
  // Declared after the libraries, so the faces go before FreeType does; a
  // canvas holding a face must not outlive its library.
  std::map<Key, std::shared_ptr<const TextFace>> faces_;
  std::set<std::string, std::less<>> warned_;
};

// The width of the text in pixels, as it is drawn.
std::int32_t TextWidth(const TextFace& face, std::string_view text);
std::int32_t CellHeight(const TextFace& face);
// Whether the face has a glyph of its own for every character of the text.
bool CoversText(const TextFace& face, std::string_view text);

// Draws UTF-8 text with the top left corner of its cell at (x, y), blending
// the glyphs' coverage into `surface` in `colour` (0x00RRGGBB); clipped to the surface.
void DrawText(PixelSurface& surface, const TextFace& face, std::int32_t x, std::int32_t y, std::string_view text,
              std::uint32_t colour);
