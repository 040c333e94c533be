/*
 * Measures how often DrawOver is called and writes the rate into the surface it is given. The text
 * changes only when a span of at least kSpanMs closes; the calls between draw the stored string
 * again.
 */
#include "platform/linux_windows/frame_rate_line.h"

#include <cstdio>

#include "platform/canvas.h"
#include "platform/soft/canvas/text.h"

namespace {

constexpr std::uint32_t kSpanMs = 1000;
constexpr std::int32_t kMargin = 8;
constexpr std::uint32_t kTextColour = 0x00FFFFFF;

}  // namespace

std::string FrameRateText(std::uint32_t frames, std::uint32_t elapsedMs) {
  char text[32];
  const double rate = elapsedMs == 0 ? 0.0 : static_cast<double>(frames) * 1000.0 / static_cast<double>(elapsedMs);
  std::snprintf(text, sizeof text, "FPS: %.1f", rate);
  return text;
}

FrameRateLine::FrameRateLine(Clock& clock, FontLibrary& fonts) : clock_(clock) {
  FontRequest request;
  request.height = 16;
  request.weight = kWeightBold;
  request.pitchAndFamily = kFixedPitch | kFamilyModern;
  request.face = "DejaVu Sans Mono";
  face_ = fonts.Open(request);
}

FrameRateLine::~FrameRateLine() = default;

void FrameRateLine::DrawOver(PixelSurface& surface) {
  const std::uint32_t now = clock_.TickCount();
  // The first call only starts the span, so frames_ counts intervals: 30 further calls ending at
  // 1005 ms give 30 * 1000 / 1005, shown as 29.9.
  if (!started_) {
    started_ = true;
    spanStart_ = now;
  } else {
    ++frames_;
    if (now - spanStart_ >= kSpanMs) {
      text_ = FrameRateText(frames_, now - spanStart_);
      spanStart_ = now;
      frames_ = 0;
    }
  }
  if (face_) DrawText(surface, *face_, kMargin, kMargin, text_, kTextColour);
}
