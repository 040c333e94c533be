#include "platform/lock/lock_keyboard.h"

void LockKeyboard::Left() {
  focused_ = false;
  repeat_.Stop();
  keys_.Reset();
}

void LockKeyboard::Key(std::uint32_t key, bool pressed, std::uint32_t now) {
  if (!pressed) {
    repeat_.Released(key);
    return;
  }
  // A compositor gives keys only to the surface with the focus; one that
  // sends them without it is not believed.
  if (!focused_) return;
  Deliver(key, now);
  repeat_.Pressed(key, keys_.Repeats(key), now);
}

bool LockKeyboard::Tick(std::uint32_t now) {
  if (const auto held = repeat_.Due(now); held && focused_) Deliver(*held, now);
  return lock_.Poll(now);
}

void LockKeyboard::Deliver(std::uint32_t key, std::uint32_t now) {
  KeyText text;
  if (keys_.Press(key, text)) lock_.Key(text, now);
  text.Wipe();
}
