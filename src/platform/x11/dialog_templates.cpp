/*
 * Finds a dialog's caption and size by template id and converts dialog units to pixels.
 */
#include "platform/x11/dialog_templates.h"

namespace {

constexpr std::int32_t kBaseWidth = 6;
constexpr std::int32_t kBaseHeight = 12;

constexpr DialogTemplate kSettingsPanel{"Yuzo_pak's - GlimmerDash Version 0.0.1", 194, 95};
constexpr std::uint32_t kSettingsPanelId = 2003;

}  // namespace

std::optional<DialogTemplate> FindDialogTemplate(std::uint32_t templateId) {
  if (templateId == kSettingsPanelId) return kSettingsPanel;
  return std::nullopt;
}

PixelSize ClientPixels(const DialogTemplate& dialog) {
  // Multiplies before dividing: 194 by 95 units give 1164 / 4 = 291 and 1140 / 8 = 142 pixels.
  return {dialog.widthUnits * kBaseWidth / 4, dialog.heightUnits * kBaseHeight / 8};
}
