/*
 * Drives the saver for a fixed number of frames and hands each to a callback that may stop the
 * run. The device starts with default settings, which are then loaded in place through
 * GetSettings.
 */
#include "app/render_run.h"

#include "app/appended_settings_storage.h"
#include "app/headless_saver.h"
#include "settings/settings_file.h"
#include "sim/headless_run.h"

int RunRenderedFrames(const RenderArguments& arguments, RenderPlatform platform, WindowHandle window,
                      SettingsStorage& file, const AfterFrame& afterFrame, std::string& error) {
  StillClock clock(arguments.seed);  // the scene is seeded with the tick count
  // As the saver's window creation: the size, the device, then the settings.
  HeadlessSaver saver(platform, window, clock, arguments.width, arguments.height, Settings{});
  if (!saver.Started()) {
    error = "the device did not start";
    return 1;
  }
  AppendedSettingsStorage storage(file, arguments.settingLines);
  LoadSettings(saver.GetSettings(), storage);
  // Has to follow LoadSettings, since the default period depends on the loaded frame rate.
  const std::uint32_t frameTime = arguments.frameTimeMs.value_or(FrameIntervalMs(saver.GetSettings()));

  for (std::uint32_t frame = 1; frame <= arguments.frames; ++frame) {
    saver.RunOneFrame(frameTime);
    // The last frame is kept even off the step: 10 frames with every 4 keep 4, 8 and 10.
    const bool kept = frame % arguments.every == 0 || frame == arguments.frames;
    if (!afterFrame(frame, kept, error)) return 1;
  }
  return 0;
}
