#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "sim/run_parameters.h"

// What is known of each user setting, in the settings file's order: its key
// there, its command-line option (after "--"), the range it must lie in and
// the value that replaces it outside that range, which is also its value
// before any file is read.
struct UserSetting {
  std::string_view key;
  std::string_view option;
  std::int32_t Settings::*field;
  std::int32_t least;
  std::int32_t most;
  std::int32_t fallback;
};

inline constexpr std::array<UserSetting, 3> kUserSettings{{
    {"DrawMode", "draw-mode", &Settings::DrawMode, 0, 1, 0},
    {"StartTime", "start-time", &Settings::StartTime, 5, 100, 30},
    {"FrameRate", "frame-rate", &Settings::FrameRate, 0, 2, 0},
}};

// The setting whose option is `name` (without its dashes), or nullptr.
constexpr const UserSetting* FindSettingOption(std::string_view name) {
  for (const UserSetting& setting : kUserSettings) {
    if (setting.option == name) return &setting;
  }
  return nullptr;
}

// Never defined: reaching it while compiling makes the call no constant.
[[noreturn]] void NoSuchSettingKey();

// The setting whose key is `key`; a key the table lacks does not compile.
consteval const UserSetting& SettingOfKey(std::string_view key) {
  for (const UserSetting& setting : kUserSettings) {
    if (setting.key == key) return setting;
  }
  NoSuchSettingKey();
}
