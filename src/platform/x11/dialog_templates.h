#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The dialog templates the Windows build keeps as resources, for the X11
// dialog loop: the caption and the client size. Sizes are in dialog units,
// which the template's font turns into pixels.
struct DialogTemplate {
  std::string_view caption;
  std::int32_t widthUnits;
  std::int32_t heightUnits;
};

std::optional<DialogTemplate> FindDialogTemplate(std::uint32_t templateId);

struct PixelSize {
  std::int32_t width;
  std::int32_t height;
};

// With the base units of the templates' 9 point Japanese gothic at 96 dpi
// (12 pixels high, 6 wide on average): 6 pixels per 4 units across and 12
// per 8 down, truncated, as the panel picture of glimmerdash-render is sized.
PixelSize ClientPixels(const DialogTemplate& dialog);
