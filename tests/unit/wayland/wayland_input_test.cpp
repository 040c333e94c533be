/*
 * Checks how evdev button codes become the three pointer buttons, and how a record of held buttons
 * plus two modifier flags becomes one key-state word.
 */
#include "platform/wayland/wayland_input.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace {

TEST(WaylandInput, TheThreeButtonsAndNoOthers) {
  EXPECT_EQ(ButtonOfEventCode(BTN_LEFT), PointerButton::Left);
  EXPECT_EQ(ButtonOfEventCode(BTN_MIDDLE), PointerButton::Middle);
  EXPECT_EQ(ButtonOfEventCode(BTN_RIGHT), PointerButton::Right);
  EXPECT_FALSE(ButtonOfEventCode(BTN_SIDE).has_value());
  EXPECT_FALSE(ButtonOfEventCode(KEY_A).has_value());
}

TEST(WaylandInput, TheKeyStateHoldsTheButtonsDownAndTheModifiers) {
  HeldButtons held;
  EXPECT_EQ(held.KeyState(false, false), 0u);
  held.Press(PointerButton::Left);
  held.Press(PointerButton::Right);
  EXPECT_EQ(held.KeyState(false, false), mk::kLButton | mk::kRButton);
  held.Release(PointerButton::Left);
  EXPECT_EQ(held.KeyState(true, true), mk::kRButton | mk::kShift | mk::kControl);
  held.Clear();
  // With just the second flag set the word is Control alone, which pins the parameter order: Shift
  // first, then Control.
  EXPECT_EQ(held.KeyState(false, true), mk::kControl);
}

}  // namespace
