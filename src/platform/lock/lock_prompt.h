#pragma once
#include <cstdint>

#include "platform/canvas.h"
#include "platform/lock/lock_controller.h"

// The password prompt, a box of fixed size laid over the scene: a line that
// says the session is locked, a row of dots for what is typed and a line for
// a check under way or a wrong password. Its size never depends on what was
// typed, and past kMostDots the row stays full: the dots tell no more of a
// long password's length than a glance at the keyboard would.
namespace lock_prompt {

// In units of 96 dpi.
inline constexpr std::int32_t kWidth = 320;
inline constexpr std::int32_t kHeight = 104;
inline constexpr std::int32_t kMostDots = 24;
inline constexpr std::int32_t kDotSize = 8;
inline constexpr std::int32_t kDotStep = 12;
inline constexpr std::int32_t kDotsTop = 48;

inline constexpr ColorRef kBackground = Rgb(16, 16, 24);
inline constexpr ColorRef kBorder = Rgb(96, 96, 128);
inline constexpr ColorRef kText = Rgb(224, 224, 232);
inline constexpr ColorRef kDot = Rgb(224, 224, 232);
inline constexpr ColorRef kRefusedText = Rgb(240, 96, 80);

inline constexpr const char* kTitle = "Locked: type your password";
inline constexpr const char* kCheckingText = "Checking...";
inline constexpr const char* kRefusedLine = "Wrong password";

// Its size in pixels at `dpi`.
std::int32_t PixelWidth(std::int32_t dpi);
std::int32_t PixelHeight(std::int32_t dpi);

// Paints the whole box into `dc` (a DC at 96 dpi over a surface of at least
// its pixel size) at `dpi`; leaves the DC as it found it.
void Paint(Canvas& canvas, DcHandle dc, const PromptView& view, std::int32_t dpi);

}  // namespace lock_prompt
