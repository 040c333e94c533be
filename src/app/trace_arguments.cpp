/*
 * Reads flag and value pairs into a TraceArguments, giving up with nullopt at the first mistake
 * and naming no reason. Help returns at once, so its result may have no frame count.
 */
#include "app/trace_arguments.h"

#include <string_view>

#include "app/arguments.h"

std::optional<TraceArguments> ParseTraceArguments(int argc, const char* const* argv) {
  TraceArguments arguments;
  bool haveFrames = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      arguments.help = true;
      return arguments;
    }
    if (i + 1 >= argc) return std::nullopt;
    const std::string_view value = argv[++i];
    if (flag == "--frames") {
      const auto frames = ParseCount(value);
      if (!frames || *frames < 1) return std::nullopt;
      arguments.frames = *frames;
      haveFrames = true;
    } else if (flag == "--seed") {
      const auto seed = ParseWrappedDecimal(value);
      if (!seed) return std::nullopt;
      arguments.seed = static_cast<std::uint32_t>(*seed);
    } else {
      const auto number = ParseWrappedDecimal(value);
      if (!number) return std::nullopt;
      const UserSetting* setting = SettingFlag(flag);
      if (setting == nullptr) return std::nullopt;
      // field is a pointer to a member of Settings, so one line serves every setting flag.
      arguments.settings.*setting->field = *number;
    }
  }
  if (!haveFrames) return std::nullopt;
  // Runs after the last flag, so the values are validated together, whatever their order.
  ValidateSettings(arguments.settings);
  return arguments;
}
