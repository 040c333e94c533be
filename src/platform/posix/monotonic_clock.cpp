/*
 * Supplies milliseconds for frame pacing and sleeps that last their full time despite signals.
 */
#include "platform/posix/monotonic_clock.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

std::uint32_t MonotonicClock::TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                            static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(milliseconds);
}

void MonotonicClock::Sleep(std::uint32_t milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  // 2500 ms becomes 2 s and 500000000 ns, keeping the nanoseconds below one second.
  timespec rest{static_cast<time_t>(milliseconds / 1000u), static_cast<long>(milliseconds % 1000u) * 1000000L};
  // An interrupted nanosleep stores the remaining time in rest, so the loop continues from there.
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}
