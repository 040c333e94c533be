#pragma once
#include <cstdint>

// Input as the Win32-numbered messages the host and the panel expect, from
// what every Linux window system reports alike: key symbols (X's and
// xkbcommon's share their numbers), pointer buttons and positions.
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

// The MK_* flags of a pointer message's key-state word.
namespace mk {
inline constexpr std::uintptr_t kLButton = 0x0001;
inline constexpr std::uintptr_t kRButton = 0x0002;
inline constexpr std::uintptr_t kShift = 0x0004;
inline constexpr std::uintptr_t kControl = 0x0008;
inline constexpr std::uintptr_t kMButton = 0x0010;
}  // namespace mk

enum class PointerButton : std::uint8_t { Left, Middle, Right };

// The virtual-key code of a key symbol; 0 for keys Win32 has no code for.
std::uint32_t VirtualKeyOf(std::uint32_t keySym);

// WM_KEYDOWN, or WM_SYSKEYDOWN with Alt held and for Alt and F10 themselves;
// lParam carries a repeat count of 1, the scan code and Alt.
InputMessage KeyDownMessage(std::uint32_t keySym, std::uint32_t scanCode, bool altHeld);

std::uintptr_t ButtonFlag(PointerButton button);
// WM_xBUTTONDOWN, or its double-click message.
std::uint32_t ButtonDownMessage(PointerButton button, bool doubleClick);
std::uint32_t ButtonUpMessage(PointerButton button);

// Client coordinates as Win32 packs them: x in the low and y in the high 16 bits.
std::intptr_t PointerPosition(int x, int y);

// Tells a second press of the same button, soon and close to the first, as a double click.
class DoubleClicks {
 public:
  static constexpr std::uint32_t kIntervalMs = 500;
  static constexpr int kDistance = 4;
  // `timeMs` is the window system's event time, which may wrap.
  bool IsDoubleClick(std::uintptr_t window, std::uint32_t button, std::uint32_t timeMs, int x, int y);

 private:
  std::uintptr_t window_ = 0;
  std::uint32_t button_ = 0;
  std::uint32_t time_ = 0;
  int x_ = 0;
  int y_ = 0;
  bool armed_ = false;
};
