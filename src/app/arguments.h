#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "sim/user_settings.h"

// A decimal integer with an optional sign, nothing else, wrapped to 32 bits
// the way the settings reader wraps its numbers.
std::optional<std::int32_t> ParseWrappedDecimal(std::string_view text);

// A decimal count without sign that fits 32 bits unsigned.
std::optional<std::uint32_t> ParseCount(std::string_view text);

// The drawing threads a program may be given, the caller's included.
inline constexpr std::uint32_t kMostDrawingThreads = 64;
// A count of drawing threads from 1 to kMostDrawingThreads.
std::optional<int> ParseThreads(std::string_view text);

// The setting that a "--draw-mode" style flag sets, or nullptr.
inline const UserSetting* SettingFlag(std::string_view flag) {
  return flag.starts_with("--") ? FindSettingOption(flag.substr(2)) : nullptr;
}
