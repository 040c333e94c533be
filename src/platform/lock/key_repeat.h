#pragma once
#include <cstdint>
#include <optional>

// A held key's repeats at the compositor's rate and delay (wl_keyboard's
// repeat_info: a rate of 0 repeats nothing). Times are the 32-bit millisecond
// ticks of Clock, wrapping. A loop that stalls gets one repeat when it comes
// back, not the whole backlog at once: a hitch never floods the password.
class KeyRepeat {
 public:
  // Wayland's default until the compositor says otherwise: 25 a second after 600 ms.
  void SetRate(std::int32_t perSecond, std::int32_t delayMs);
  // The key now held; `repeats` is the keymap's word for it.
  void Pressed(std::uint32_t key, bool repeats, std::uint32_t now);
  void Released(std::uint32_t key);
  // Focus or the keyboard gone: nothing is held any more.
  void Stop() { held_.reset(); }

  // The held key, when a repeat of it is due by `now`; the next one is then a period later.
  std::optional<std::uint32_t> Due(std::uint32_t now);
  // How long until the next repeat, when one will come.
  std::optional<std::uint32_t> MsUntilNext(std::uint32_t now) const;

 private:
  std::int32_t perSecond_ = 25;
  std::int32_t delayMs_ = 600;
  std::optional<std::uint32_t> held_;
  std::uint32_t next_ = 0;  // the tick the next repeat is due
};
