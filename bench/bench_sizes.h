/*
 * Defines the frame sizes the benchmarks run at, with the pixel count and the "1920x1080" style
 * text used in their names.
 */
#pragma once
#include <cstddef>
#include <string>

struct FrameSize {
  int width;
  int height;
  std::size_t Pixels() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
  std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

inline constexpr FrameSize kFrameSizes[] = {{640, 480}, {1920, 1080}, {3840, 2160}};
inline constexpr FrameSize kFullHd{1920, 1080};
