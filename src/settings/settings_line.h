#pragma once
#include <cstdint>
#include <string_view>

// One piece of the settings file taken apart at its first '='.
struct SettingLine {
  std::string_view keyText;  // everything before the '='
  std::int32_t number = 0;   // the decimal number after it; 0 without digits
  bool hasEquals = false;
};

SettingLine SplitSettingLine(std::string_view piece);

// Whether `keyText` begins with `name`, letters a to z matched in either case.
bool MatchSettingKey(std::string_view keyText, std::string_view name);
