#pragma once
#include <cstdint>
#include <vector>

#include "platform/clock.h"

// A tick count the test sets; a sleep lets its time pass at once.
class FakeClock : public Clock {
 public:
  std::uint32_t now = 0;
  std::vector<std::uint32_t> sleeps;

  std::uint32_t TickCount() override { return now; }
  void Sleep(std::uint32_t milliseconds) override {
    sleeps.push_back(milliseconds);
    now += milliseconds;
  }
};
