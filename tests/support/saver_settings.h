#pragma once
#include <cstdint>
#include <string>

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

// The file SET writes for the default settings.
inline const std::string kSavedDefaults =
    "//Yuzo_pak's - GlimmerDash Option Datafile\n"
    "///////////////////////////////////////////////////\n"
    "DrawMode=0\nStartTime=30\nFrameRate=0\n"
    "\n//FrameRate (0 1/30Sec (1 1/15Sec (2 1/10Sec\n"
    "\n//Default:0,30,0\n";
