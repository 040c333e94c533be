#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/soft/surface/pixel_surface.h"

class FontLibrary;
class TextFace;

// "FPS: 29.8": frames shown per second, measured over spans of at least a second.
std::string FrameRateText(std::uint32_t frames, std::uint32_t elapsedMs);

// The frame-rate line that xscreensaver's -fps asks for, written over each
// frame just before it is shown.
class FrameRateLine {
 public:
  FrameRateLine(Clock& clock, FontLibrary& fonts);
  ~FrameRateLine();
  // Counts one shown frame and writes the line into the surface's top left corner.
  void DrawOver(PixelSurface& surface);
  const std::string& Text() const { return text_; }

 private:
  Clock& clock_;
  std::shared_ptr<const TextFace> face_;
  bool started_ = false;
  std::uint32_t spanStart_ = 0;
  std::uint32_t frames_ = 0;
  std::string text_ = "FPS: --";
};
