#pragma once
#include <cstdint>

#include "platform/clock.h"

// The tick count on Linux: milliseconds of the monotonic clock, so that
// setting the wall clock never stalls or rushes the frame pacing. Only the
// low 32 bits are kept, which wrap as GetTickCount's do.
class MonotonicClock final : public Clock {
 public:
  std::uint32_t TickCount() override;
  // 0 gives up the rest of the time slice.
  void Sleep(std::uint32_t milliseconds) override;
};
