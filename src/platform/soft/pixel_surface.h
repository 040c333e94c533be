#pragma once
#include <cstdint>
#include <vector>

// An image in X8R8G8B8 (0x00RRGGBB), rows from the top. The software device's
// surfaces, the software canvas's bitmaps and the X11 windows' back stores are all one.
struct PixelSurface {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;

  PixelSurface() = default;
  PixelSurface(std::int32_t w, std::int32_t h)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u) {}

  std::uint32_t* Row(std::int32_t y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
  const std::uint32_t* Row(std::int32_t y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
};
