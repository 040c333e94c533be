/*
 * Turns the command line of a batch render into a RenderArguments or into one line naming the
 * first mistake. The loop reads a flag, takes the next word as its value and checks it at once, so
 * reading stops at the first bad argument. Setting flags are not applied here: they are collected
 * as text lines for whoever loads the settings.
 */
#include "app/render_arguments.h"

#include <algorithm>
#include <string_view>
#include <thread>

#include "app/arguments.h"

namespace {

std::optional<std::int32_t> ParseSide(std::string_view text) {
  // The bounds are tested on the unsigned count, so the cast to a signed side cannot change its
  // value.
  const auto side = ParseCount(text);
  if (!side || *side < 1 || *side > static_cast<std::uint32_t>(kLargestRenderSide)) return std::nullopt;
  return static_cast<std::int32_t>(*side);
}

}  // namespace

int DefaultRenderThreads() {
  // hardware_concurrency may return 0 when the count is unknown, which becomes 1 here; 16 cores
  // give 8.
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

std::variant<RenderArguments, std::string> ParseRenderArguments(int argc, const char* const* argv) {
  RenderArguments arguments;
  bool haveOut = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // Returns at once, so --help works without --out and whatever follows it is not read.
    if (flag == "--help" || flag == "-h") {
      arguments.help = true;
      return arguments;
    }
    if (flag == "--version") {
      arguments.version = true;
      return arguments;
    }
    // Tested before the value is looked for, so an unknown last word is called unknown, not short
    // of a value.
    const bool known = flag == "--out" || flag == "--size" || flag == "--frames" || flag == "--every" ||
                       flag == "--seed" || flag == "--frame-time" || flag == "--threads" || SettingFlag(flag) != nullptr;
    if (!known) return "unknown argument '" + std::string(flag) + "'";
    if (i + 1 >= argc) return std::string(flag) + " needs a value";
    const std::string_view value = argv[++i];
    // The shared start of the messages below; each branch adds what it expected.
    const std::string bad = std::string(flag) + ": '" + std::string(value) + "' is not ";

    if (flag == "--out") {
      if (value.empty()) return std::string("--out needs a directory");
      arguments.outDirectory = value;
      haveOut = true;
    } else if (flag == "--size") {
      // "800x600" splits at index 3 into 800 and 600. Without an x both sides stay empty and the
      // same message covers it.
      const std::size_t x = value.find('x');
      const auto width = x == std::string_view::npos ? std::nullopt : ParseSide(value.substr(0, x));
      const auto height = x == std::string_view::npos ? std::nullopt : ParseSide(value.substr(x + 1));
      if (!width || !height) return bad + "WxH with sides from 1 to " + std::to_string(kLargestRenderSide);
      arguments.width = *width;
      arguments.height = *height;
    } else if (flag == "--threads") {
      const auto threads = ParseThreads(value);
      if (!threads) return bad + "a count from 1 to " + std::to_string(kMostDrawingThreads);
      arguments.threads = *threads;
    } else if (flag == "--frames" || flag == "--every" || flag == "--frame-time") {
      const auto count = ParseCount(value);
      if (!count) return bad + "a decimal integer";
      // A frame time of 0 is accepted, while --frames and --every must be at least 1.
      if (flag == "--frame-time") {
        arguments.frameTimeMs = count;
      } else if (*count < 1) {
        return bad + "1 or more";
      } else {
        (flag == "--frames" ? arguments.frames : arguments.every) = *count;
      }
    } else {
      const auto number = ParseWrappedDecimal(value);
      if (!number) return bad + "a decimal integer";
      if (flag == "--seed") {
        // The cast wraps modulo 2^32, so -1 becomes 4294967295.
        arguments.seed = static_cast<std::uint32_t>(*number);
      } else {
        // A repeated flag adds another line and leaves the earlier one in place.
        arguments.settingLines += std::string(SettingFlag(flag)->key) + "=" + std::to_string(*number) + "\n";
      }
    }
  }
  if (!haveOut) return std::string("--out DIR is required");
  return arguments;
}
