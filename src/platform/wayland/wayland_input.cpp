/*
 * Maps the kernel button codes of wl_pointer events to PointerButton; side buttons and other codes
 * give nullopt.
 */
#include "platform/wayland/wayland_input.h"

#include <linux/input-event-codes.h>

std::optional<PointerButton> ButtonOfEventCode(std::uint32_t code) {
  switch (code) {
    case BTN_LEFT: return PointerButton::Left;
    case BTN_MIDDLE: return PointerButton::Middle;
    case BTN_RIGHT: return PointerButton::Right;
    default: return std::nullopt;
  }
}
