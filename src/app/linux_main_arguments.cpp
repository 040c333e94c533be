/*
 * Reads the command line into either a LinuxArguments or one line of error. A single pass sorts
 * the words: general options fill the result, xscreensaver's fill a separate run and raise a flag,
 * and the remaining words gather as switch text. Whether these may stand together is decided after
 * the loop, so their order does not affect those checks. The readers of window ids and geometries
 * give nullopt for bad text, which the loop turns into a message quoting it.
 */
#include "app/linux_main_arguments.h"

#include <X11/Xutil.h>

#include <array>
#include <cctype>

#include "app/arguments.h"
#include "sim/user_settings.h"

namespace {

// "--name" or "-name" gives "name"; anything else is no option.
std::optional<std::string_view> OptionName(std::string_view argument) {
  // Two dashes are tested first, since such a word also starts with one: "--root" and "-root" both
  // give "root". A bare "-" or "--" leaves nothing and is no option.
  if (argument.starts_with("--")) argument.remove_prefix(2);
  else if (argument.starts_with("-")) argument.remove_prefix(1);
  else return std::nullopt;
  if (argument.empty()) return std::nullopt;
  return argument;
}

// Two dashes and a letter or digit: an option's spelling, never a switch.
bool LooksLikeLongOption(std::string_view argument) {
  // The size test keeps argument[2] in range, and the cast is needed because isalnum is undefined
  // for negative char values.
  return argument.size() > 2 && argument.starts_with("--") && std::isalnum(static_cast<unsigned char>(argument[2]));
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// xscreensaver's and the X toolkit's options that every hack takes, so that a
// hack's command line works here too; none of them changes the picture.
struct AcceptedOption {
  std::string_view name;
  std::string_view needs;  // what its value is, or empty when it takes none
};
constexpr std::array kAcceptedOptions{
    AcceptedOption{"delay", "a number"}, AcceptedOption{"visual", "a visual"},
    AcceptedOption{"fg", "a colour"},    AcceptedOption{"bg", "a colour"},
    AcceptedOption{"install", ""},       AcceptedOption{"noinstall", ""},
    AcceptedOption{"sync", ""},          AcceptedOption{"no-fps", ""},
    AcceptedOption{"mono", ""},          AcceptedOption{"pair", ""},
};

const AcceptedOption* FindAcceptedOption(std::optional<std::string_view> name) {
  for (const AcceptedOption& option : kAcceptedOptions) {
    // An absent name compares unequal to every entry, so a plain word finds nothing.
    if (name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

// Zero is a valid result here; the window-id option refuses it itself.
std::optional<std::uint32_t> ParseWindowId(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    // Eight hex digits fill 32 bits exactly, so no digit can be shifted out below. Leading zeros
    // count towards the limit.
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
      std::uint32_t digit = 0;
      if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
      else return std::nullopt;
      // For "0x1a" the value is 1 after the first digit, then 1 << 4 | 10 = 26.
      value = value << 4 | digit;
    }
    return value;
  }
  return ParseCount(text);
}

std::optional<WindowGeometry> ParseWindowGeometry(std::string_view text) {
  // X's coordinates and sizes are 16 bits wide.
  constexpr unsigned kLargest = 32767;
  // XParseGeometry wants a terminated string, which a string_view does not promise.
  const std::string copy(text);
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  // The returned mask tells which parts the text gave; the others keep WindowGeometry's defaults.
  const int given = XParseGeometry(copy.c_str(), &x, &y, &width, &height);
  if (given == NoValue) return std::nullopt;
  WindowGeometry geometry;
  if (given & WidthValue) geometry.width = width;
  if (given & HeightValue) geometry.height = height;
  // Tested with the defaults in place, so "+10+20" alone passes at 800 by 600, while "0x600" is
  // refused.
  if (geometry.width == 0 || geometry.height == 0 || geometry.width > kLargest || geometry.height > kLargest) {
    return std::nullopt;
  }
  // A negative offset counts from the far edge.
  geometry.fromRight = (given & XNegative) != 0;
  geometry.fromBottom = (given & YNegative) != 0;
  // "-10" arrives as x = -10 with XNegative set and is stored as a distance of 10 from the right
  // edge. The flag is what tells "-0" from "+0", since the number cannot.
  if (given & XValue) geometry.x = geometry.fromRight ? -x : x;
  if (given & YValue) geometry.y = geometry.fromBottom ? -y : y;
  for (const auto& offset : {geometry.x, geometry.y}) {
    // Both ends are tested because an offset can be negative after the step above: "+-5" lies 5
    // beyond the left edge.
    if (offset && (*offset > static_cast<int>(kLargest) || *offset < -static_cast<int>(kLargest))) return std::nullopt;
  }
  return geometry;
}

std::optional<ScreenPoint> NewWindowCorner(const WindowGeometry& geometry, std::int32_t screenWidth,
                                           std::int32_t screenHeight) {
  // One offset is enough to place the window; a missing one counts as 0.
  if (!geometry.x && !geometry.y) return std::nullopt;
  const auto width = static_cast<std::int32_t>(geometry.width);
  const auto height = static_cast<std::int32_t>(geometry.height);
  const std::int32_t x = geometry.x.value_or(0);
  const std::int32_t y = geometry.y.value_or(0);
  // On a screen 1920 wide, a window 800 wide and 10 from the right starts at 1920 - 800 - 10 =
  // 1110.
  return ScreenPoint{geometry.fromRight ? screenWidth - width - x : x, geometry.fromBottom ? screenHeight - height - y : y};
}

std::variant<LinuxArguments, std::string> ParseLinuxArguments(int argc, const char* const* argv) {
  LinuxArguments result;
  XScreensaverRun run;
  bool xscreensaver = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const auto name = OptionName(argument);
    // Calling this moves i on, so a branch calls it once and keeps the result. The next argument
    // is taken whatever it looks like: "--device --lock" complains that "--lock" is no device.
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
    } else if (name == "window-system") {
      const auto text = value();
      if (!text) return std::string(argument) + " needs wayland, x11 or auto";
      if (*text == "wayland") result.windowSystem = WindowSystemChoice::Wayland;
      else if (*text == "x11") result.windowSystem = WindowSystemChoice::X11;
      else if (*text == "auto") result.windowSystem = WindowSystemChoice::Auto;
      else return Quoted(*text) + " is no window system (wayland, x11 or auto)";
    } else if (name == "wallpaper") {
      result.wallpaper = true;
    } else if (name == "lock") {
      result.lock = true;
    } else if (name == "threads") {
      const auto text = value();
      if (!text) return std::string(argument) + " needs a count of threads";
      const auto threads = ParseThreads(*text);
      if (!threads) return Quoted(*text) + " is no count of threads (1 to " + std::to_string(kMostDrawingThreads) + ")";
      result.threads = *threads;
    } else if (name == "display") {
      const auto text = value();
      // An empty name is refused because an empty display field means that DISPLAY decides.
      if (!text || text->empty()) return std::string(argument) + " needs a display name";
      result.display = *text;
    } else if (name == "root") {
      xscreensaver = true;
      // The root, window and window-id options write the same target, so the last one given wins.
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
    } else if (name == "geometry") {
      const auto text = value();
      if (!text) return std::string(argument) + " needs a geometry";
      const auto geometry = ParseWindowGeometry(*text);
      if (!geometry) return Quoted(*text) + " is no geometry (WIDTHxHEIGHT+X+Y)";
      xscreensaver = true;
      // The target is left as it is; since it starts as NewWindow, a geometry alone asks for a new
      // window of that size.
      run.newWindow = *geometry;
    } else if (name == "fps") {
      xscreensaver = true;
      run.showFrameRate = true;
    } else if (const AcceptedOption* accepted = FindAcceptedOption(name)) {
      if (!accepted->needs.empty()) {
        const auto text = value();
        if (!text) return std::string(argument) + " needs " + std::string(accepted->needs);
        // The wording in the table doubles as the kind of value: only an option that needs "a
        // number" has its value checked, and the others' values are skipped unread.
        if (accepted->needs == "a number" && !ParseCount(*text)) {
          return Quoted(*text) + " is no number for " + std::string(argument);
        }
      }
      xscreensaver = true;
    } else if (const UserSetting* setting = name ? FindSettingOption(*name) : nullptr) {
      const auto text = value();
      if (!text) return std::string(argument) + " needs a number";
      const auto number = ParseWrappedDecimal(*text);
      if (!number) return Quoted(*text) + " is no number for " + std::string(argument);
      xscreensaver = true;
      // Each setting adds a line, repeated ones included, in the order given. The number is
      // written after wrapping, so 4294967295 is stored as -1.
      run.settingLines += std::string(setting->key) + "=" + std::to_string(*number) + "\n";
    } else if (LooksLikeLongOption(argument)) {
      return Quoted(argument) + " is no option";
    } else {
      // Words are joined by single spaces, so "/p" and "123" become "/p 123" for the switch
      // parser.
      if (!result.switchText.empty()) result.switchText += ' ';
      result.switchText += argument;
    }
  }
  if (result.wallpaper && result.lock) return std::string("--wallpaper and --lock are modes of their own: one at a time");
  // A mode excludes both other kinds of argument; when both are present, the message names
  // xscreensaver's options.
  if ((result.wallpaper || result.lock) && (xscreensaver || !result.switchText.empty())) {
    return std::string(result.lock ? "--lock" : "--wallpaper") + " is a mode of its own: it cannot be combined with " +
           (xscreensaver ? "xscreensaver's options" : Quoted(result.switchText));
  }
  if (xscreensaver) {
    // Under xscreensaver nothing else is read: a switch beside its options is a mistake, and a
    // word of a dash and more than one letter is another hack's option copied with its command line.
    const std::string_view first = std::string_view(result.switchText).substr(0, result.switchText.find(' '));
    // Any switch text is refused here, and only the wording differs: "-s" is too short for this
    // message and gets the next one.
    if (first.size() > 2 && first[0] == '-') return Quoted(first) + " is no option of this hack";
    if (!result.switchText.empty()) return Quoted(result.switchText) + " cannot be combined with xscreensaver's options";
    // Filled only when one of xscreensaver's options was seen, so having a value is itself the
    // sign of such a run.
    result.xscreensaver = std::move(run);
  }
  // argc can be 0, and then there is no program name to quote. Options are left out of this line;
  // it carries just the name and the switch text.
  result.commandLine = Quoted(argc > 0 ? argv[0] : "glimmerdash");
  if (!result.switchText.empty()) result.commandLine += " " + result.switchText;
  return result;
}
