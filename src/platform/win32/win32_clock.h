/*
 * Declares a clock without state of its own, backed by the system's tick counter.
 */
#pragma once
#include "platform/clock.h"

// GetTickCount and Sleep.
class Win32Clock final : public Clock {
 public:
  std::uint32_t TickCount() override;
  void Sleep(std::uint32_t milliseconds) override;
};
