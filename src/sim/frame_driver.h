#pragma once
#include <cstdint>

#include "platform/clock.h"
#include "platform/window_handle.h"
#include "sim/run_parameters.h"
#include "sim/scene.h"

// The drawing steps of a frame, in the order RunFrame calls them. The render
// subsystem implements them; the simulation only decides when and with what.
class FramePasses {
 public:
  virtual ~FramePasses() = default;
  virtual void ClearBackBuffer() = 0;
  virtual void DrawFloorAndGlows(int style, float mirrorSign) = 0;
  virtual void DrawSparks(float mirrorSign) = 0;
  virtual void DrawOpeningOverlay() = 0;
  virtual void PresentFrame() = 0;
};

inline constexpr std::uint32_t kFrameTimerId = 0x7FFF;
inline constexpr std::uint32_t kFrameTimerPeriodMs = 1;

// The floor style of the normal pass: 1 only when the run value says 1.
inline int NormalFloorStyle(const Settings& settings) { return settings.RunDrawMode == 1 ? 1 : 0; }

// Pacing interval in ms: 30, 60 or 90.
inline std::uint32_t FrameIntervalMs(const Settings& settings) { return StepsPerFrame(settings) * 30u; }

// The launch schedule of one frame: a launch attempt and a new countdown when
// it has run out, else one frame less to wait.
void RunLaunchSchedule(Scene& scene, const Settings& settings);

void RunFrame(Scene& scene, const Settings& settings, FramePasses& passes, Clock& clock);

// The pacing test of a timer tick: true when a frame is due, in which case the
// frame's start tick has been taken as the new pacing reference.
bool TakeFrameIfDue(SceneClock& clock, std::uint32_t now, const Settings& settings);

// The tick from which the next frame is due.
inline std::uint32_t NextFrameTick(const SceneClock& clock, const Settings& settings) {
  return clock.lastFrameTick + FrameIntervalMs(settings);
}

// A timer tick's work before the message is handed on: run a frame when one
// is due and the device start completed, then sleep 1 ms when
// `sleepAfterFrame` (where the timer ticks each millisecond).
void HandleFrameTimer(Scene& scene, const Settings& settings, FramePasses& passes, Clock& clock, WindowHandle window,
                      bool deviceStarted, bool sleepAfterFrame);
