#include "platform/soft/canvas/dialog_templates.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/soft/canvas/text.h"

namespace {

constexpr std::int32_t kPointsPerInch = 72;
constexpr std::int32_t kWeightNormal = 400;  // FW_NORMAL

constexpr DialogTemplate kSettingsPanel{"Yuzo_pak's - GlimmerDash Version 0.0.1", 194, 95, 9, "ＭＳ Ｐゴシック"};
constexpr std::uint32_t kSettingsPanelId = 2003;

// a × b / c, rounded half away from zero, for a, b >= 0 and c > 0.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) { return (a * b + c / 2) / c; }

}  // namespace

std::optional<DialogTemplate> FindDialogTemplate(std::uint32_t templateId) {
  if (templateId == kSettingsPanelId) return kSettingsPanel;
  return std::nullopt;
}

DialogBaseUnits MeasureDialogBaseUnits(FontLibrary& fonts, const DialogTemplate& dialog, std::int32_t dpi) {
  const std::int32_t em = MulDiv(dialog.fontPoints, dpi, kPointsPerInch);
  FontRequest request;
  request.height = -em;
  request.weight = kWeightNormal;
  request.face = dialog.fontFace;
  const auto face = fonts.Open(request);
  if (!face) return {em / 2, em};
  const std::int32_t letters = TextWidth(*face, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Whatever a face's metrics say, a dialog stays the size of its template
  // in a plausible face: letters from half an em to an em wide on average, a
  // cell from one em to two tall.
  const auto within = [](std::int32_t value, std::int32_t lowest, std::int32_t highest) {
    return std::clamp(value, lowest, highest);
  };
  return {within((letters / 26 + 1) / 2, (em + 1) / 2, em), within(CellHeight(*face), em, 2 * em)};
}

PixelSize ClientPixels(const DialogTemplate& dialog, DialogBaseUnits units) {
  return {MulDiv(dialog.widthUnits, units.x, 4), MulDiv(dialog.heightUnits, units.y, 8)};
}
