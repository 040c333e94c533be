#pragma once
#include <cstdint>

// The three user settings and the run values derived from them once at load.
struct Settings {
  std::int32_t DrawMode = 0;
  std::int32_t StartTime = 30;
  std::int32_t FrameRate = 0;

  std::int32_t LaunchIntervalMin = 0;
  std::int32_t LaunchIntervalMax = 0;
  std::uint8_t RunFrameRate = 0;
  std::uint8_t RunDrawMode = 0;
};

// Replaces out-of-range settings by their defaults and derives the run values.
void ValidateSettings(Settings& settings);

// Steps per frame, and the factor of the pacing interval and the bar's thresholds.
inline std::uint32_t StepsPerFrame(const Settings& settings) { return settings.RunFrameRate + 1u; }
