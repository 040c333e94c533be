#pragma once
#include <cstdint>

#include "platform/clock.h"
#include "sim/frame_driver.h"

// For runs without a window or a real clock: the trace, the headless
// renderers, the benchmarks and the tests.

// Stands at one tick; its sleep passes no time.
class StillClock final : public Clock {
 public:
  explicit StillClock(std::uint32_t now = 0) : now_(now) {}
  std::uint32_t TickCount() override { return now_; }
  void Sleep(std::uint32_t) override {}

 private:
  std::uint32_t now_;
};

// The simulation alone: a frame that draws nothing.
class NoPasses final : public FramePasses {
 public:
  void ClearBackBuffer() override {}
  void DrawFloorAndGlows(int, float) override {}
  void DrawSparks(float) override {}
  void DrawOpeningOverlay() override {}
  void PresentFrame() override {}
};
