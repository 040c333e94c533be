#include "sim/run_parameters.h"

void ValidateSettings(Settings& settings) {
  if (settings.DrawMode < 0 || settings.DrawMode > 1) settings.DrawMode = 0;
  if (settings.StartTime < 5 || settings.StartTime > 100) settings.StartTime = 30;
  if (settings.FrameRate < 0 || settings.FrameRate > 2) settings.FrameRate = 0;
  settings.LaunchIntervalMin = 9 * settings.StartTime / 10;
  settings.LaunchIntervalMax = 3 * settings.StartTime / 2;
  settings.RunFrameRate = static_cast<std::uint8_t>(settings.FrameRate);
  settings.RunDrawMode = static_cast<std::uint8_t>(settings.DrawMode);
}
