#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// A batch render should be quick: the machine's cores, at most 8, where
// the bands' gain flattens.
int DefaultRenderThreads();

struct RenderArguments {
  std::string outDirectory;
  std::int32_t width = 800;
  std::int32_t height = 600;
  std::uint32_t frames = 1;
  std::uint32_t every = 1;
  std::uint32_t seed = 1;
  std::optional<std::uint32_t> frameTimeMs;  // none: the nominal period of the loaded settings
  std::string settingLines;                  // "Key=value\n" for each setting flag, in the given order
  int threads = DefaultRenderThreads();
  bool help = false;
  bool version = false;
};

inline constexpr std::int32_t kLargestRenderSide = 16384;

// The arguments, or one line that says what is wrong with them.
std::variant<RenderArguments, std::string> ParseRenderArguments(int argc, const char* const* argv);
