#pragma once
#include <cstdint>
#include <optional>

#include "platform/linux_windows/win32_input.h"

// The pointer button of a Linux input event code (BTN_LEFT...); none for the others.
std::optional<PointerButton> ButtonOfEventCode(std::uint32_t code);

// The buttons held now and the modifiers, as a pointer message's MK_* word.
class HeldButtons {
 public:
  void Press(PointerButton button) { flags_ |= ButtonFlag(button); }
  void Release(PointerButton button) { flags_ &= ~ButtonFlag(button); }
  void Clear() { flags_ = 0; }
  std::uintptr_t KeyState(bool shift, bool control) const {
    return flags_ | (shift ? mk::kShift : 0) | (control ? mk::kControl : 0);
  }

 private:
  std::uintptr_t flags_ = 0;
};
