/*
 * Translates key symbols, pointer buttons and positions into Win32 message numbers and packed
 * parameters. The free functions are stateless lookups, with KeyDownMessage building on
 * VirtualKeyOf. DoubleClicks alone keeps state, the last press, so it has to be given the presses
 * in order.
 */
#include "platform/linux_windows/win32_input.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdlib>

#include "platform/messages.h"

namespace {

// Win32's numbers the shared message list does not need.
constexpr std::uint32_t kRButtonUp = 0x0205;
constexpr std::uint32_t kRButtonDblClk = 0x0206;
constexpr std::uint32_t kMButtonUp = 0x0208;
constexpr std::uint32_t kMButtonDblClk = 0x0209;

}  // namespace

std::uint32_t VirtualKeyOf(std::uint32_t keySym) {
  // Both letter cases give one code, because Win32 numbers the key and not the character:
  // XKB_KEY_c and XKB_KEY_C both become 'A' + 2, which is 'C'.
  if (keySym >= XKB_KEY_a && keySym <= XKB_KEY_z) return 'A' + (keySym - XKB_KEY_a);
  if (keySym >= XKB_KEY_A && keySym <= XKB_KEY_Z) return 'A' + (keySym - XKB_KEY_A);
  if (keySym >= XKB_KEY_0 && keySym <= XKB_KEY_9) return '0' + (keySym - XKB_KEY_0);
  if (keySym >= XKB_KEY_F1 && keySym <= XKB_KEY_F24) return vk::kF1 + (keySym - XKB_KEY_F1);
  switch (keySym) {
    case XKB_KEY_BackSpace: return vk::kBack;
    case XKB_KEY_Tab: return vk::kTab;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter: return vk::kReturn;
    // Left and right modifiers collapse into one generic code, so a receiver cannot tell the sides
    // apart.
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R: return vk::kShift;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R: return vk::kControl;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R: return vk::kMenu;
    case XKB_KEY_Escape: return vk::kEscape;
    case XKB_KEY_space: return vk::kSpace;
    case XKB_KEY_Prior: return 0x21;
    case XKB_KEY_Next: return 0x22;
    case XKB_KEY_End: return 0x23;
    case XKB_KEY_Home: return 0x24;
    case XKB_KEY_Left: return 0x25;
    case XKB_KEY_Up: return 0x26;
    case XKB_KEY_Right: return 0x27;
    case XKB_KEY_Down: return 0x28;
    case XKB_KEY_Insert: return 0x2D;
    case XKB_KEY_Delete: return 0x2E;
    default: return 0;
  }
}

InputMessage KeyDownMessage(std::uint32_t keySym, std::uint32_t scanCode, bool altHeld) {
  const std::uint32_t key = VirtualKeyOf(keySym);
  const bool system = altHeld || key == vk::kMenu || key == vk::kF10;
  const std::intptr_t altFlag = altHeld ? std::intptr_t{1} << 29 : 0;
  // Scan code 0x1E with Alt held gives 1 | 0x1E0000 | 0x20000000 = 0x201E0001. The mask keeps a
  // larger scan code out of the flag bits above bit 23.
  return {system ? msg::kSysKeyDown : msg::kKeyDown, key,
          1 | static_cast<std::intptr_t>(scanCode & 0xFFu) << 16 | altFlag};
}

std::uintptr_t ButtonFlag(PointerButton button) {
  switch (button) {
    case PointerButton::Left: return mk::kLButton;
    case PointerButton::Middle: return mk::kMButton;
    case PointerButton::Right: return mk::kRButton;
  }
  return 0;
}

std::uint32_t ButtonDownMessage(PointerButton button, bool doubleClick) {
  switch (button) {
    case PointerButton::Left: return doubleClick ? msg::kLButtonDblClk : msg::kLButtonDown;
    case PointerButton::Middle: return doubleClick ? kMButtonDblClk : msg::kMButtonDown;
    case PointerButton::Right: return doubleClick ? kRButtonDblClk : msg::kRButtonDown;
  }
  return 0;
}

std::uint32_t ButtonUpMessage(PointerButton button) {
  switch (button) {
    case PointerButton::Left: return msg::kLButtonUp;
    case PointerButton::Middle: return kMButtonUp;
    case PointerButton::Right: return kRButtonUp;
  }
  return 0;
}

std::intptr_t PointerPosition(int x, int y) {
  // The mask keeps a negative coordinate as 16-bit two's complement: x = -1, y = 2 gives 0xFFFF |
  // 0x20000 = 0x2FFFF. Without it the sign bits of x would overwrite y.
  const auto low = static_cast<std::uint32_t>(x) & 0xFFFFu;
  const auto high = static_cast<std::uint32_t>(y) & 0xFFFFu;
  return static_cast<std::intptr_t>(low | high << 16);
}

bool DoubleClicks::IsDoubleClick(std::uintptr_t window, std::uint32_t button, std::uint32_t timeMs, int x, int y) {
  // Unsigned subtraction gives the true gap across the wrap: 0x64 - 0xFFFFFF00 is 0x164, or 356
  // ms, which still counts. armed_ starts false, so the zeroed fields never match a first press.
  const bool isDouble = armed_ && window == window_ && button == button_ && timeMs - time_ <= kIntervalMs &&
                        std::abs(x - x_) <= kDistance && std::abs(y - y_) <= kDistance;
  // A double click ends the pair; the next press starts a new one.
  armed_ = !isDouble;
  // A press that fails the test is stored too, as the possible first half of a new pair.
  window_ = window;
  button_ = button;
  time_ = timeMs;
  x_ = x;
  y_ = y;
  return isDouble;
}
