#pragma once
#include <cstdint>

#include "sim/run_parameters.h"

// The settings as the saver holds them after loading these values.
inline Settings ValidatedSettings(std::int32_t drawMode, std::int32_t startTime, std::int32_t frameRate = 0) {
  Settings settings;
  settings.DrawMode = drawMode;
  settings.StartTime = startTime;
  settings.FrameRate = frameRate;
  ValidateSettings(settings);
  return settings;
}

// A frame on time at the fastest pacing, for the timing bar.
inline constexpr std::uint32_t kFrameOnTimeMs = 30;
