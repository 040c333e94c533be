#pragma once
#include <cstdint>

#include "platform/lock/locked_secret.h"

enum class Verdict : std::uint8_t { None, Accepted, Refused };

// Checks a password without holding up its caller: Begin returns at once,
// and the verdict is asked for on every pass of the caller's loop.
class Authenticator {
 public:
  virtual ~Authenticator() = default;
  // Starts checking what `password` holds now (it may change meanwhile).
  // Only one check runs at a time: not called again before its verdict.
  virtual void Begin(const LockedSecret& password) = 0;
  // The verdict once it is known, given once; None until then.
  virtual Verdict TakeVerdict() = 0;
};
