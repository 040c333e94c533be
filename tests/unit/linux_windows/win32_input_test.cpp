/*
 * Checks the translation of X-style key symbols, pointer positions and button presses into Win32
 * message values. The key and position functions depend on their arguments alone, while
 * DoubleClicks remembers the previous press, so its answers depend on the order of calls.
 * KeyDownMessage is held to the same key mapping as VirtualKeyOf, so the two cannot drift apart.
 */
#include "platform/linux_windows/win32_input.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/messages.h"

namespace {

constexpr std::uintptr_t kWindow = 0x400001;
constexpr std::uint32_t kFirstButton = 1;
constexpr std::uint32_t kThirdButton = 3;

TEST(Win32Input, KeySymsMapToVirtualKeys) {
  struct Case {
    std::uint32_t keySym;
    std::uint32_t key;
  };
  // Letters of either case give the uppercase code, both Enter keys share 0x0D, and the right
  // Shift gives the side-neutral 0x10. Function keys count up from F1, so F10 is 0x70 + 9 = 0x79.
  // A symbol with no counterpart, such as a dead key, gives 0.
  const Case cases[] = {
      {XKB_KEY_a, 'A'},          {XKB_KEY_Z, 'Z'},          {XKB_KEY_q, 'Q'},         {XKB_KEY_0, '0'},
      {XKB_KEY_9, '9'},          {XKB_KEY_Return, 0x0D},    {XKB_KEY_KP_Enter, 0x0D}, {XKB_KEY_Escape, 0x1B},
      {XKB_KEY_space, 0x20},     {XKB_KEY_Tab, 0x09},       {XKB_KEY_BackSpace, 0x08}, {XKB_KEY_Shift_R, 0x10},
      {XKB_KEY_Control_L, 0x11}, {XKB_KEY_Alt_L, 0x12},     {XKB_KEY_F1, 0x70},       {XKB_KEY_F10, 0x79},
      {XKB_KEY_F12, 0x7B},       {XKB_KEY_Left, 0x25},      {XKB_KEY_Down, 0x28},     {XKB_KEY_Delete, 0x2E},
      {XKB_KEY_dead_acute, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyOf(c.keySym), c.key) << std::hex << c.keySym;
}

TEST(Win32Input, AltAndF10MakeSystemKeysWithAltInTheLParam) {
  struct Case {
    std::uint32_t keySym;
    bool alt;
    std::uint32_t message;
    std::intptr_t lParam;
  };
  // The low 16 bits hold a repeat count of 1, the key code starts at bit 16, and bit 29 says Alt
  // was down. Alt and F10 are system keys even with `alt` false, and then bit 29 stays clear.
  const Case cases[] = {
      {XKB_KEY_space, false, msg::kKeyDown, 1 | 57 << 16},
      {XKB_KEY_space, true, msg::kSysKeyDown, 1 | 57 << 16 | 1 << 29},
      {XKB_KEY_Alt_L, false, msg::kSysKeyDown, 1 | 57 << 16},
      {XKB_KEY_F10, false, msg::kSysKeyDown, 1 | 57 << 16},
      {XKB_KEY_F9, false, msg::kKeyDown, 1 | 57 << 16},
  };
  for (const auto& c : cases) {
    const InputMessage input = KeyDownMessage(c.keySym, 57, c.alt);
    EXPECT_EQ(input.message, c.message) << std::hex << c.keySym;
    EXPECT_EQ(input.wParam, VirtualKeyOf(c.keySym));
    EXPECT_EQ(input.lParam, c.lParam) << std::hex << c.keySym;
  }
}

TEST(Win32Input, PositionsPackAsSixteenBitHalves) {
  // x goes in the low half and y in the high half.
  EXPECT_EQ(PointerPosition(175, 64), 175 | 64 << 16);
  EXPECT_EQ(PointerPosition(0, 0), 0);
  // Left of or above the window (a drag that left it): Win32's 16-bit two's complement.
  EXPECT_EQ(PointerPosition(-1, -2), 0xFFFF | static_cast<std::intptr_t>(0xFFFE) << 16);
}

TEST(Win32Input, DoubleClicksNeedTheSameButtonSoonAndNearby) {
  struct Case {
    const char* name;
    std::uint32_t firstTime;
    std::uint32_t button;
    std::uint32_t time;
    int x;
    bool isDouble;
  };
  // The interval is inclusive: 1500 - 1000 = 500 still pairs, 501 does not. A press 2 pixels away
  // pairs and one 5 away does not. Across the wrap, 0xFFFFFF00 to 0x40 is 0x140, or 320 ms, so the
  // elapsed time has to come from unsigned subtraction.
  const Case cases[] = {
      {"second press soon", 1000, kFirstButton, 1400, 12, true},
      {"at the interval", 1000, kFirstButton, 1500, 10, true},
      {"too late", 1000, kFirstButton, 1501, 10, false},
      {"other button", 1000, kThirdButton, 1100, 10, false},
      {"too far", 1000, kFirstButton, 1100, 15, false},
      {"across the clock's wrap", 0xFFFFFF00u, kFirstButton, 0x40, 10, true},
  };
  for (const auto& c : cases) {
    // A new object for each case, or the last press of one case could pair with the first of the
    // next.
    DoubleClicks clicks;
    EXPECT_FALSE(clicks.IsDoubleClick(kWindow, kFirstButton, c.firstTime, 10, 10)) << c.name;
    EXPECT_EQ(clicks.IsDoubleClick(kWindow, c.button, c.time, c.x, 10), c.isDouble) << c.name;
  }
}

TEST(Win32Input, AThirdQuickPressStartsANewPair) {
  DoubleClicks clicks;
  EXPECT_FALSE(clicks.IsDoubleClick(kWindow, kFirstButton, 1000, 10, 10));
  EXPECT_TRUE(clicks.IsDoubleClick(kWindow, kFirstButton, 1100, 10, 10));
  // Only 100 ms after the last press, yet no double click: a completed pair is forgotten, so this
  // press counts as a first one.
  EXPECT_FALSE(clicks.IsDoubleClick(kWindow, kFirstButton, 1200, 10, 10));
  EXPECT_TRUE(clicks.IsDoubleClick(kWindow, kFirstButton, 1300, 10, 10));
}

TEST(Win32Input, APressInAnotherWindowIsNoDoubleClick) {
  DoubleClicks clicks;
  EXPECT_FALSE(clicks.IsDoubleClick(kWindow, kFirstButton, 1000, 10, 10));
  // Button, place and time would all pair; only the window differs.
  EXPECT_FALSE(clicks.IsDoubleClick(kWindow + 1, kFirstButton, 1100, 10, 10));
}

}  // namespace
