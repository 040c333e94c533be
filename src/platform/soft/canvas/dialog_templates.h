#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

class FontLibrary;

// The dialog templates the Windows build keeps as resources, for the Linux
// dialogs: the caption, the size in dialog units and the font that turns
// them into pixels.
struct DialogTemplate {
  std::string_view caption;
  std::int32_t widthUnits;
  std::int32_t heightUnits;
  std::int32_t fontPoints;
  std::string_view fontFace;  // UTF-8
};

std::optional<DialogTemplate> FindDialogTemplate(std::uint32_t templateId);

// Pixels per 4 dialog units across and per 8 down.
struct DialogBaseUnits {
  std::int32_t x;
  std::int32_t y;
};

// Measured as the dialog manager measures them, from the face that stands in
// for the template's font at `dpi`: the average width of "A" to "Z" and "a"
// to "z", rounded, and the cell height. Without any face: half the em across
// and the em down.
DialogBaseUnits MeasureDialogBaseUnits(FontLibrary& fonts, const DialogTemplate& dialog, std::int32_t dpi);

struct PixelSize {
  std::int32_t width;
  std::int32_t height;
};

// The client area, rounded as the dialog manager rounds it.
PixelSize ClientPixels(const DialogTemplate& dialog, DialogBaseUnits units);
