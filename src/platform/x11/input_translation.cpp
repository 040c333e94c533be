/*
 * Turns X key, button, motion and focus events into a message with its two parameters, keeping no
 * state here: what a double click needs to remember lies in the caller's DoubleClicks. Presses and
 * releases go through ButtonOf, which drops unknown buttons, and share MouseKeyState with motion.
 * The answer of IsDoubleClick is what ButtonPressMessage expects as its flag.
 */
#include "platform/x11/input_translation.h"

#include "platform/messages.h"

namespace {

std::optional<PointerButton> ButtonOf(unsigned int button) {
  switch (button) {
    case Button1: return PointerButton::Left;
    case Button2: return PointerButton::Middle;
    case Button3: return PointerButton::Right;
    default: return std::nullopt;
  }
}

std::uintptr_t FlagOf(unsigned int button) {
  const auto known = ButtonOf(button);
  return known ? ButtonFlag(*known) : 0;
}

}  // namespace

InputMessage KeyPressMessage(unsigned long keySym, const XKeyEvent& event) {
  // X numbers its key codes from 8.
  const unsigned int scanCode = event.keycode >= 8 ? event.keycode - 8 : 0;
  // Key code 9 gives scan code 1; a code below 8 gives 0, where the unsigned subtraction would
  // have wrapped to a huge number.
  return KeyDownMessage(static_cast<std::uint32_t>(keySym), scanCode, (event.state & Mod1Mask) != 0);
}

bool IsDoubleClick(DoubleClicks& clicks, const XButtonEvent& press) {
  return clicks.IsDoubleClick(press.window, press.button, static_cast<std::uint32_t>(press.time), press.x, press.y);
}

std::uintptr_t MouseKeyState(unsigned int state, unsigned int pressed, unsigned int released) {
  std::uintptr_t flags = 0;
  if (state & Button1Mask) flags |= mk::kLButton;
  if (state & Button2Mask) flags |= mk::kMButton;
  if (state & Button3Mask) flags |= mk::kRButton;
  if (state & ShiftMask) flags |= mk::kShift;
  if (state & ControlMask) flags |= mk::kControl;
  // A press of button 1 arrives without Button1Mask and its release arrives with it, so the
  // event's own button is corrected here. For 0 FlagOf gives no bits, and both steps leave the
  // flags alone.
  flags |= FlagOf(pressed);
  flags &= ~FlagOf(released);
  return flags;
}

std::optional<InputMessage> ButtonPressMessage(const XButtonEvent& event, bool doubleClick) {
  const auto button = ButtonOf(event.button);
  if (!button) return std::nullopt;
  return InputMessage{ButtonDownMessage(*button, doubleClick), MouseKeyState(event.state, event.button, 0),
                      PointerPosition(event.x, event.y)};
}

std::optional<InputMessage> ButtonReleaseMessage(const XButtonEvent& event) {
  const auto button = ButtonOf(event.button);
  if (!button) return std::nullopt;
  return InputMessage{ButtonUpMessage(*button), MouseKeyState(event.state, 0, event.button),
                      PointerPosition(event.x, event.y)};
}

InputMessage MotionMessage(const XMotionEvent& event) {
  return {msg::kMouseMove, MouseKeyState(event.state, 0, 0), PointerPosition(event.x, event.y)};
}

std::optional<InputMessage> FocusMessage(const XFocusChangeEvent& event) {
  // NotifyGrab and NotifyUngrab come from a keyboard grab starting or ending, the one InputGrabs
  // takes included, and would look like an activation change. NotifyWhileGrabbed is a real focus
  // change during a grab, so it passes.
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
