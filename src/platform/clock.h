/*
 * Supplies ticks and sleeping through an interface, independent of any platform.
 */
#pragma once
#include <cstdint>

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds, 32-bit, wrapping (GetTickCount).
  virtual std::uint32_t TickCount() = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
};
