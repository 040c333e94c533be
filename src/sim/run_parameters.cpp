/*
 * Puts out-of-range user settings back to their fallbacks and derives the run values from the
 * result. A compile-time check keeps the defaults in Settings equal to the fallbacks in
 * kUserSettings, so changing one requires changing the other.
 */
#include "sim/run_parameters.h"

#include "sim/user_settings.h"

namespace {

constexpr bool StartsAtTheFallbacks() {
  const Settings fresh;
  for (const UserSetting& setting : kUserSettings) {
    if (fresh.*setting.field != setting.fallback) return false;
  }
  return true;
}
static_assert(StartsAtTheFallbacks(), "a setting's first value is its fallback");

}  // namespace

void ValidateSettings(Settings& settings) {
  for (const UserSetting& setting : kUserSettings) {
    std::int32_t& value = settings.*setting.field;
    if (value < setting.least || value > setting.most) value = setting.fallback;
  }
  // The derived values must follow the range check. StartTime 30 gives a launch interval of 27 to
  // 45.
  settings.LaunchIntervalMin = 9 * settings.StartTime / 10;
  settings.LaunchIntervalMax = 3 * settings.StartTime / 2;
  settings.RunFrameRate = static_cast<std::uint8_t>(settings.FrameRate);
  settings.RunDrawMode = static_cast<std::uint8_t>(settings.DrawMode);
}
