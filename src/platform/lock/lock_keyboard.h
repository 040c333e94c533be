#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/lock/key_repeat.h"
#include "platform/lock/key_translator.h"
#include "platform/lock/lock_controller.h"

// The lock's keyboard, fed with wl_keyboard's events as they come, in any
// order a compositor sends them: keys before a keymap or after the focus
// left, releases of keys never pressed, repeat rates out of range. Keys
// reach the lock's rules and nothing else; held keys repeat.
class LockKeyboard {
 public:
  LockKeyboard(KeyTranslator& keys, LockController& lock) : keys_(keys), lock_(lock) {}

  void Keymap(std::string_view text) {
    keys_.UseKeymap(text);
    repeat_.Stop();
  }
  void Entered() { focused_ = true; }
  void Left();
  void Key(std::uint32_t key, bool pressed, std::uint32_t now);
  void Modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    keys_.UpdateModifiers(depressed, latched, locked, group);
  }
  void RepeatInfo(std::int32_t perSecond, std::int32_t delayMs) { repeat_.SetRate(perSecond, delayMs); }

  // Runs the repeats due and asks for the verdict: true once unlocked.
  bool Tick(std::uint32_t now);
  // How long the caller may wait before the next Tick is needed.
  std::optional<std::uint32_t> MsUntilNext(std::uint32_t now) const { return repeat_.MsUntilNext(now); }

 private:
  void Deliver(std::uint32_t key, std::uint32_t now);

  KeyTranslator& keys_;
  LockController& lock_;
  KeyRepeat repeat_;
  bool focused_ = false;
};
