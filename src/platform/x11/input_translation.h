#pragma once
#include <X11/Xlib.h>

#include <cstdint>
#include <optional>

// X input events as the Win32-numbered messages the host and the panel
// expect. Plain functions of the event, so that they need no display.
struct InputMessage {
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

namespace vk {
inline constexpr std::uint32_t kBack = 0x08;
inline constexpr std::uint32_t kTab = 0x09;
inline constexpr std::uint32_t kReturn = 0x0D;
inline constexpr std::uint32_t kShift = 0x10;
inline constexpr std::uint32_t kControl = 0x11;
inline constexpr std::uint32_t kMenu = 0x12;  // Alt
inline constexpr std::uint32_t kEscape = 0x1B;
inline constexpr std::uint32_t kSpace = 0x20;
inline constexpr std::uint32_t kF1 = 0x70;
inline constexpr std::uint32_t kF10 = 0x79;
}  // namespace vk

// The virtual-key code of a key symbol; 0 for keys Win32 has no code for.
std::uint32_t VirtualKeyOf(unsigned long keySym);

// WM_KEYDOWN, or WM_SYSKEYDOWN with Alt held and for Alt and F10 themselves.
InputMessage KeyPressMessage(unsigned long keySym, const XKeyEvent& event);

// The MK_* key-state word of a pointer message from the state before the
// event, with `pressed` (a button number, 0 for none) added and `released` taken away.
std::uintptr_t MouseKeyState(unsigned int state, unsigned int pressed, unsigned int released);

// Client coordinates as Win32 packs them: x in the low and y in the high 16 bits.
std::intptr_t PointerPosition(int x, int y);

// Tells a second press of the same button, soon and close to the first, as a double click.
class DoubleClicks {
 public:
  static constexpr Time kIntervalMs = 500;
  static constexpr int kDistance = 4;
  bool IsDoubleClick(const XButtonEvent& press);

 private:
  Window window_ = 0;
  unsigned int button_ = 0;
  Time time_ = 0;
  int x_ = 0;
  int y_ = 0;
  bool armed_ = false;
};

// Buttons 1 to 3; the wheel and further buttons give none. `doubleClick`
// turns the press into its double-click message.
std::optional<InputMessage> ButtonPressMessage(const XButtonEvent& event, bool doubleClick);
std::optional<InputMessage> ButtonReleaseMessage(const XButtonEvent& event);
InputMessage MotionMessage(const XMotionEvent& event);

// WM_ACTIVATEAPP for a change of the input focus that the user or another
// program made: 1 when it came to the window, 0 when it went elsewhere.
// Focus moving among the window's own subwindows, pointer-root focus and
// the focus shifts of keyboard grabs give none.
std::optional<InputMessage> FocusMessage(const XFocusChangeEvent& event);
