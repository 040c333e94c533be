// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "platform/x11/input_translation.h"

#include "platform/messages.h"

namespace {

// The value initialisation zeroes the fields not set here, so a result can depend on state and
// keycode but not on stray memory.
XKeyEvent KeyEvent(unsigned int state, unsigned int keycode = 65) {
  XKeyEvent event{};
  event.type = KeyPress;
  event.state = state;
  event.keycode = keycode;
  return event;
}

XButtonEvent ButtonEvent(int type, unsigned int button, unsigned int state, int x = 0, int y = 0, Time time = 0) {
  XButtonEvent event{};
  event.type = type;
  event.window = 0x400001;
  event.button = button;
  event.state = state;
  event.x = x;
  event.y = y;
  event.time = time;
  return event;
}

// X reports the modifiers as they were just before the event, so pressing Alt itself arrives with
// state 0. It must be recognised by its key symbol, as F10 must, while other keys become system
// keys through Mod1Mask.
TEST(InputTranslation, AltMakesSystemKeys) {
  struct Case {
    unsigned long keySym;
    unsigned int state;
    std::uint32_t message;
  };
  const Case cases[] = {
      {XK_space, 0, msg::kKeyDown},        {XK_space, ShiftMask, msg::kKeyDown},
      {XK_space, Mod1Mask, msg::kSysKeyDown}, {XK_Tab, Mod1Mask | ControlMask, msg::kSysKeyDown},
      {XK_Alt_L, 0, msg::kSysKeyDown},     {XK_F10, 0, msg::kSysKeyDown},
      {XK_F9, 0, msg::kKeyDown},
  };
  for (const auto& c : cases) {
    const InputMessage input = KeyPressMessage(c.keySym, KeyEvent(c.state));
    EXPECT_EQ(input.message, c.message) << std::hex << c.keySym << " state " << c.state;
    EXPECT_EQ(input.wParam, VirtualKeyOf(static_cast<std::uint32_t>(c.keySym)));
  }
}

// X keycodes lie 8 above the kernel's key codes, so keycode 65 gives scan code 57 in bits 16 and
// up: 1 + 57 * 65536 = 0x390001. Alt adds bit 29, making 0x20390001.
TEST(InputTranslation, KeyLParamCarriesRepeatCountScanCodeAndAlt) {
  EXPECT_EQ(KeyPressMessage(XK_space, KeyEvent(0, 65)).lParam, 1 | 57 << 16);
  EXPECT_EQ(KeyPressMessage(XK_space, KeyEvent(Mod1Mask, 65)).lParam, 1 | 57 << 16 | 1 << 29);
}

// The arguments are the X state, the button pressed and the button released, with 0 for none.
// Since the X state predates the event, a press has to add its own button and a release has to
// remove it. Shift, Control and Button1 give 4 + 8 + 1 = 0x0D; releasing Button1 while Button3 is
// also down leaves 0x02.
TEST(InputTranslation, KeyStateWordIncludesThePressedButtonAndNotTheReleasedOne) {
  EXPECT_EQ(MouseKeyState(0, Button1, 0), 0x01u);
  EXPECT_EQ(MouseKeyState(0, Button3, 0), 0x02u);
  EXPECT_EQ(MouseKeyState(0, Button2, 0), 0x10u);
  EXPECT_EQ(MouseKeyState(ShiftMask | ControlMask, Button1, 0), 0x0Du);
  EXPECT_EQ(MouseKeyState(Button1Mask | Button3Mask, 0, Button1), 0x02u);
  EXPECT_EQ(MouseKeyState(Button1Mask, 0, 0), 0x01u);
  EXPECT_EQ(MouseKeyState(Mod1Mask, 0, 0), 0x00u);
}

// A double click changes the down message but not the up message. The position is packed with y in
// the high half: 54 and 112 give 0x00700036.
TEST(InputTranslation, ButtonsMapToTheirMessages) {
  struct Case {
    unsigned int button;
    bool doubleClick;
    std::uint32_t down;
    std::uint32_t up;
  };
  const Case cases[] = {
      {Button1, false, msg::kLButtonDown, msg::kLButtonUp},
      {Button1, true, msg::kLButtonDblClk, msg::kLButtonUp},
      {Button2, false, msg::kMButtonDown, 0x0208},
      {Button2, true, 0x0209, 0x0208},
      {Button3, false, msg::kRButtonDown, 0x0205},
      {Button3, true, 0x0206, 0x0205},
  };
  for (const auto& c : cases) {
    const auto down = ButtonPressMessage(ButtonEvent(ButtonPress, c.button, 0, 54, 112), c.doubleClick);
    ASSERT_TRUE(down) << c.button;
    EXPECT_EQ(down->message, c.down);
    EXPECT_EQ(down->lParam, 54 | 112 << 16);
    const auto up = ButtonReleaseMessage(ButtonEvent(ButtonRelease, c.button, 0, 54, 112));
    ASSERT_TRUE(up) << c.button;
    EXPECT_EQ(up->message, c.up);
  }
  // A plain left press ends the panel with key state 1.
  EXPECT_EQ(ButtonPressMessage(ButtonEvent(ButtonPress, Button1, 0), false)->wParam, 1u);
}

// X delivers scrolling as presses of buttons 4 to 7, so without this filter a turn of the wheel
// would count as a click.
TEST(InputTranslation, WheelAndExtraButtonsGiveNothing) {
  for (const unsigned int button : {4u, 5u, 6u, 7u, 8u}) {
    EXPECT_FALSE(ButtonPressMessage(ButtonEvent(ButtonPress, button, 0), false)) << button;
    EXPECT_FALSE(ButtonReleaseMessage(ButtonEvent(ButtonRelease, button, 0))) << button;
  }
}

TEST(InputTranslation, MotionCarriesPositionAndHeldButtons) {
  XMotionEvent motion{};
  motion.x = 140;
  motion.y = 50;
  motion.state = Button1Mask;
  const InputMessage input = MotionMessage(motion);
  EXPECT_EQ(input.message, msg::kMouseMove);
  EXPECT_EQ(input.wParam, 1u);
  EXPECT_EQ(input.lParam, 140 | 50 << 16);
}

// Focus details that name an inferior or the pointer, and the modes for a grab starting or ending,
// do not mean that the user left the window. NotifyWhileGrabbed still counts as a change.
TEST(InputTranslation, OnlyRealFocusChangesActivateOrDeactivate) {
  struct Case {
    int type;
    int mode;
    int detail;
    // An empty value means no message at all, which differs from 0, the message that deactivates.
    std::optional<std::uintptr_t> activation;
  };
  const Case cases[] = {
      {FocusOut, NotifyNormal, NotifyNonlinear, 0},
      {FocusOut, NotifyNormal, NotifyAncestor, 0},
      {FocusOut, NotifyNormal, NotifyNonlinearVirtual, 0},
      {FocusOut, NotifyWhileGrabbed, NotifyNonlinear, 0},
      {FocusIn, NotifyNormal, NotifyNonlinear, 1},
      {FocusIn, NotifyNormal, NotifyVirtual, 1},
      {FocusOut, NotifyNormal, NotifyInferior, std::nullopt},
      {FocusOut, NotifyNormal, NotifyPointer, std::nullopt},
      {FocusOut, NotifyNormal, NotifyPointerRoot, std::nullopt},
      {FocusOut, NotifyGrab, NotifyNonlinear, std::nullopt},
      {FocusOut, NotifyUngrab, NotifyNonlinear, std::nullopt},
  };
  for (const auto& c : cases) {
    XFocusChangeEvent event{};
    event.type = c.type;
    event.mode = c.mode;
    event.detail = c.detail;
    const auto input = FocusMessage(event);
    // This has to stop the test on a mismatch, because the expected value is dereferenced below
    // whenever a message came back.
    ASSERT_EQ(input.has_value(), c.activation.has_value()) << c.type << " " << c.mode << " " << c.detail;
    if (input) {
      EXPECT_EQ(input->message, msg::kActivateApp);
      EXPECT_EQ(input->wParam, *c.activation);
    }
  }
}

}  // namespace
