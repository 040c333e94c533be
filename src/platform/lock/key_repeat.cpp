/*
 * Turns a held key into timed repeats by storing the tick at which the next one is due. The caller
 * polls Due and can sleep for MsUntilNext in between.
 */
#include "platform/lock/key_repeat.h"

#include <algorithm>

namespace {

// Whether `now` is at or after `due`, across the wrap.
bool Reached(std::uint32_t now, std::uint32_t due) { return static_cast<std::int32_t>(now - due) >= 0; }

}  // namespace

void KeyRepeat::SetRate(std::int32_t perSecond, std::int32_t delayMs) {
  perSecond_ = std::max(perSecond, 0);
  delayMs_ = std::max(delayMs, 0);
  if (perSecond_ == 0) held_.reset();
}

void KeyRepeat::Pressed(std::uint32_t key, bool repeats, std::uint32_t now) {
  if (!repeats || perSecond_ == 0) {
    held_.reset();
    return;
  }
  held_ = key;
  next_ = now + static_cast<std::uint32_t>(delayMs_);
}

void KeyRepeat::Released(std::uint32_t key) {
  if (held_ == key) held_.reset();
}

std::optional<std::uint32_t> KeyRepeat::Due(std::uint32_t now) {
  // A held key implies a rate above 0, since SetRate and Pressed clear it otherwise, so the
  // division below is never by zero.
  if (!held_ || !Reached(now, next_)) return std::nullopt;
  // A rate above 1000 a second repeats every millisecond.
  next_ = now + static_cast<std::uint32_t>(std::max(1000 / perSecond_, 1));
  return held_;
}

std::optional<std::uint32_t> KeyRepeat::MsUntilNext(std::uint32_t now) const {
  if (!held_) return std::nullopt;
  // Without the test, a tick already past would wrap into a huge wait.
  return Reached(now, next_) ? 0u : next_ - now;
}
