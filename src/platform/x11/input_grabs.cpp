/*
 * Start arms a window, and Keep, meant to be called repeatedly, then asks the X server for
 * whichever grab is still missing, at most once per kRetryMs. A grab once won is not asked for
 * again until the next Start. LimitWait shortens the message loop's sleep so that Keep gets its
 * turn.
 */
#include "platform/x11/input_grabs.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace {

// Another program's grab usually ends within moments.
constexpr std::uint32_t kRetryMs = 100;
constexpr std::uint32_t kGiveUpMs = 3000;

}  // namespace

void InputGrabs::Start(WindowHandle window) {
  const std::uint32_t now = clock_.TickCount();
  window_ = window;
  keyboard_ = pointer_ = givenUp_ = false;
  shownTick_ = nextTryTick_ = now;
}

bool InputGrabs::Keep(bool windowExists) {
  if (window_ == kNoWindow || (keyboard_ && pointer_)) return false;
  if (!windowExists) {
    window_ = kNoWindow;
    return false;
  }
  const std::uint32_t now = clock_.TickCount();
  // The signed difference survives the tick count wrapping: now 5 against a due tick of 0xFFFFFFFB
  // gives 10, so the try is due.
  if (static_cast<std::int32_t>(now - nextTryTick_) < 0) return false;
  nextTryTick_ = now + kRetryMs;
  if (!keyboard_) {
    keyboard_ = XGrabKeyboard(display_, window_, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  }
  if (!pointer_) {
    constexpr unsigned int kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    pointer_ = XGrabPointer(display_, window_, False, kPointerEvents, GrabModeAsync, GrabModeAsync, None, None,
                            CurrentTime) == GrabSuccess;
  }
  if (keyboard_ || pointer_ || givenUp_ || now - shownTick_ < kGiveUpMs) return false;
  // Later calls still try for the grabs, but Pending is now false, so LimitWait no longer shortens
  // the wait.
  givenUp_ = true;
  return true;
}

std::optional<std::uint32_t> InputGrabs::LimitWait(std::optional<std::uint32_t> timeoutMs) const {
  if (!Pending()) return timeoutMs;
  return std::min(timeoutMs.value_or(kRetryMs), kRetryMs);
}
