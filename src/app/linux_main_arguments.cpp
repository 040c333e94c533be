#include "app/linux_main_arguments.h"

#include "app/arguments.h"
#include "sim/user_settings.h"

namespace {

// "--name" or "-name" gives "name"; anything else is no option.
std::optional<std::string_view> OptionName(std::string_view argument) {
  if (argument.starts_with("--")) argument.remove_prefix(2);
  else if (argument.starts_with("-")) argument.remove_prefix(1);
  else return std::nullopt;
  if (argument.empty()) return std::nullopt;
  return argument;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

std::optional<std::uint32_t> ParseWindowId(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
      std::uint32_t digit = 0;
      if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
      else return std::nullopt;
      value = value << 4 | digit;
    }
    return value;
  }
  return ParseCount(text);
}

std::variant<LinuxArguments, std::string> ParseLinuxArguments(int argc, const char* const* argv) {
  LinuxArguments result;
  XScreensaverRun run;
  bool xscreensaver = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const auto name = OptionName(argument);
    const auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (name == "help" || name == "h") {
      result.request = LinuxRequest::PrintUsage;
      return result;
    }
    if (name == "version") {
      result.request = LinuxRequest::PrintVersion;
      return result;
    }
    if (name == "device") {
      const auto text = value();
      if (!text) return std::string(argument) + " needs soft, gl or auto";
      if (*text == "soft") result.device = DeviceChoice::Soft;
      else if (*text == "gl") result.device = DeviceChoice::Gl;
      else if (*text == "auto") result.device = DeviceChoice::Auto;
      else return Quoted(*text) + " is no device (soft, gl or auto)";
    } else if (name == "threads") {
      const auto text = value();
      if (!text) return std::string(argument) + " needs a count of threads";
      const auto threads = ParseThreads(*text);
      if (!threads) return Quoted(*text) + " is no count of threads (1 to " + std::to_string(kMostDrawingThreads) + ")";
      result.threads = *threads;
    } else if (name == "root") {
      xscreensaver = true;
      run.target = XScreensaverTarget::Root;
    } else if (name == "window") {
      xscreensaver = true;
      run.target = XScreensaverTarget::NewWindow;
    } else if (name == "window-id") {
      const auto text = value();
      if (!text) return std::string(argument) + " needs a window id";
      const auto id = ParseWindowId(*text);
      if (!id || *id == 0) return Quoted(*text) + " is no window id (decimal or 0x hex)";
      xscreensaver = true;
      run.target = XScreensaverTarget::WindowId;
      run.windowId = *id;
    } else if (name == "fps") {
      xscreensaver = true;
      run.showFrameRate = true;
    } else if (const UserSetting* setting = name ? FindSettingOption(*name) : nullptr) {
      const auto text = value();
      if (!text) return std::string(argument) + " needs a number";
      const auto number = ParseWrappedDecimal(*text);
      if (!number) return Quoted(*text) + " is no number for " + std::string(argument);
      xscreensaver = true;
      run.settingLines += std::string(setting->key) + "=" + std::to_string(*number) + "\n";
    } else {
      if (!result.switchText.empty()) result.switchText += ' ';
      result.switchText += argument;
    }
  }
  if (xscreensaver) {
    // Under xscreensaver nothing else is read: a switch beside its options is a mistake.
    if (!result.switchText.empty()) return Quoted(result.switchText) + " cannot be combined with xscreensaver's options";
    result.xscreensaver = std::move(run);
  }
  result.commandLine = Quoted(argc > 0 ? argv[0] : "glimmerdash");
  if (!result.switchText.empty()) result.commandLine += " " + result.switchText;
  return result;
}
