/*
 * Turns X key, button, motion and focus events into messages with Win32 numbers and parameter
 * layouts. Key events go through VirtualKeyOf, and pointer events share MouseKeyState and
 * PointerPosition for their two parameters. DoubleClicks holds the only state kept between events;
 * its answer for a press is meant to be passed to ButtonPressMessage.
 */
#include "platform/x11/input_translation.h"

#include <X11/keysym.h>

#include <cstdlib>

#include "platform/messages.h"

namespace {

// Win32's numbers the shared message list does not need.
constexpr std::uint32_t kRButtonUp = 0x0205;
constexpr std::uint32_t kRButtonDblClk = 0x0206;
constexpr std::uint32_t kMButtonUp = 0x0208;
constexpr std::uint32_t kMButtonDblClk = 0x0209;

constexpr std::uintptr_t kMkLButton = 0x0001;
constexpr std::uintptr_t kMkRButton = 0x0002;
constexpr std::uintptr_t kMkShift = 0x0004;
constexpr std::uintptr_t kMkControl = 0x0008;
constexpr std::uintptr_t kMkMButton = 0x0010;

// X numbers the middle button 2 and the right one 3, while the Win32 flags put right before
// middle. Other numbers, including 0 for no button, give no flag.
std::uintptr_t ButtonFlag(unsigned int button) {
  switch (button) {
    case Button1: return kMkLButton;
    case Button2: return kMkMButton;
    case Button3: return kMkRButton;
    default: return 0;
  }
}

}  // namespace

std::uint32_t VirtualKeyOf(unsigned long keySym) {
  // Both letter cases give the capital's code, so XK_a and XK_A both become 'A'; Shift has to be
  // tracked separately.
  if (keySym >= XK_a && keySym <= XK_z) return static_cast<std::uint32_t>('A' + (keySym - XK_a));
  if (keySym >= XK_A && keySym <= XK_Z) return static_cast<std::uint32_t>('A' + (keySym - XK_A));
  if (keySym >= XK_0 && keySym <= XK_9) return static_cast<std::uint32_t>('0' + (keySym - XK_0));
  // Relies on the function key symbols being consecutive: XK_F10 is 9 past XK_F1, giving 0x70 + 9
  // = 0x79, which is vk::kF10.
  if (keySym >= XK_F1 && keySym <= XK_F24) return vk::kF1 + static_cast<std::uint32_t>(keySym - XK_F1);
  switch (keySym) {
    case XK_BackSpace: return vk::kBack;
    case XK_Tab: return vk::kTab;
    case XK_Return:
    case XK_KP_Enter: return vk::kReturn;
    case XK_Shift_L:
    case XK_Shift_R: return vk::kShift;
    case XK_Control_L:
    case XK_Control_R: return vk::kControl;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return vk::kMenu;
    case XK_Escape: return vk::kEscape;
    case XK_space: return vk::kSpace;
    case XK_Prior: return 0x21;
    case XK_Next: return 0x22;
    case XK_End: return 0x23;
    case XK_Home: return 0x24;
    case XK_Left: return 0x25;
    case XK_Up: return 0x26;
    case XK_Right: return 0x27;
    case XK_Down: return 0x28;
    case XK_Insert: return 0x2D;
    case XK_Delete: return 0x2E;
    default: return 0;
  }
}

InputMessage KeyPressMessage(unsigned long keySym, const XKeyEvent& event) {
  const std::uint32_t key = VirtualKeyOf(keySym);
  // Pressing Alt itself needs the kMenu test, because the event's state describes the modifiers
  // before the press and does not yet include it.
  const bool system = (event.state & Mod1Mask) != 0 || key == vk::kMenu || key == vk::kF10;
  // Repeat count 1 and the scan code, which X numbers from 8.
  const auto scanCode = static_cast<std::intptr_t>(event.keycode >= 8 ? (event.keycode - 8) & 0xFF : 0);
  // Bit 29 is Win32's context code, set while Alt is down. Keycode 38 has scan code 30 (0x1E), so
  // lParam is 0x001E0001, or 0x201E0001 with Alt held.
  const std::intptr_t altFlag = (event.state & Mod1Mask) != 0 ? std::intptr_t{1} << 29 : 0;
  return {system ? msg::kSysKeyDown : msg::kKeyDown, key, 1 | scanCode << 16 | altFlag};
}

// X reports the state before the event, Win32 the state after it, hence the two corrections.
// Pressing left with Shift held goes from 4 to 5; releasing it starts at 5 and ends at 4.
std::uintptr_t MouseKeyState(unsigned int state, unsigned int pressed, unsigned int released) {
  std::uintptr_t flags = 0;
  if (state & Button1Mask) flags |= kMkLButton;
  if (state & Button2Mask) flags |= kMkMButton;
  if (state & Button3Mask) flags |= kMkRButton;
  if (state & ShiftMask) flags |= kMkShift;
  if (state & ControlMask) flags |= kMkControl;
  flags |= ButtonFlag(pressed);
  flags &= ~ButtonFlag(released);
  return flags;
}

// Each coordinate is cut to 16 bits, so a negative x cannot spill into y: (-1, 2) becomes
// 0x0002FFFF. Whoever unpacks it must sign-extend each half to get -1 back.
std::intptr_t PointerPosition(int x, int y) {
  const auto low = static_cast<std::uint32_t>(x) & 0xFFFFu;
  const auto high = static_cast<std::uint32_t>(y) & 0xFFFFu;
  return static_cast<std::intptr_t>(low | high << 16);
}

// Compares the press with the remembered one before overwriting it. Of three quick presses on one
// spot, the first is single, the second double and the third single again, because the second
// cleared armed_. A press that fails any test becomes the first of a possible new pair.
bool DoubleClicks::IsDoubleClick(const XButtonEvent& press) {
  const bool isDouble = armed_ && press.window == window_ && press.button == button_ &&
                        press.time - time_ <= kIntervalMs && std::abs(press.x - x_) <= kDistance &&
                        std::abs(press.y - y_) <= kDistance;
  // A double click ends the pair; the next press starts a new one.
  armed_ = !isDouble;
  window_ = press.window;
  button_ = press.button;
  time_ = press.time;
  x_ = press.x;
  y_ = press.y;
  return isDouble;
}

std::optional<InputMessage> ButtonPressMessage(const XButtonEvent& event, bool doubleClick) {
  std::uint32_t message = 0;
  switch (event.button) {
    case Button1: message = doubleClick ? msg::kLButtonDblClk : msg::kLButtonDown; break;
    case Button2: message = doubleClick ? kMButtonDblClk : msg::kMButtonDown; break;
    case Button3: message = doubleClick ? kRButtonDblClk : msg::kRButtonDown; break;
    default: return std::nullopt;
  }
  // The pressed button is passed on because event.state lacks it.
  return InputMessage{message, MouseKeyState(event.state, event.button, 0), PointerPosition(event.x, event.y)};
}

std::optional<InputMessage> ButtonReleaseMessage(const XButtonEvent& event) {
  std::uint32_t message = 0;
  switch (event.button) {
    case Button1: message = msg::kLButtonUp; break;
    case Button2: message = kMButtonUp; break;
    case Button3: message = kRButtonUp; break;
    default: return std::nullopt;
  }
  // Here event.state still includes the button going up, so it is passed as released.
  return InputMessage{message, MouseKeyState(event.state, 0, event.button), PointerPosition(event.x, event.y)};
}

InputMessage MotionMessage(const XMotionEvent& event) {
  return {msg::kMouseMove, MouseKeyState(event.state, 0, 0), PointerPosition(event.x, event.y)};
}

std::optional<InputMessage> FocusMessage(const XFocusChangeEvent& event) {
  // Grab and ungrab modes are dropped here, so a passing keyboard grab does not look like the
  // program losing and regaining activation.
  if (event.mode != NotifyNormal && event.mode != NotifyWhileGrabbed) return std::nullopt;
  switch (event.detail) {
    case NotifyAncestor:
    case NotifyVirtual:
    case NotifyNonlinear:
    case NotifyNonlinearVirtual: break;
    default: return std::nullopt;  // NotifyInferior, NotifyPointer, NotifyPointerRoot, NotifyDetailNone
  }
  return InputMessage{msg::kActivateApp, event.type == FocusIn ? 1u : 0u, 0};
}
