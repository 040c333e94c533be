#include "app/render_run.h"

#include <memory>

#include "app/appended_settings_storage.h"
#include "render/render_scene_device.h"
#include "settings/settings_file.h"
#include "sim/frame_driver.h"
#include "sim/headless_run.h"
#include "sim/scene.h"

int RunRenderedFrames(const RenderArguments& arguments, RenderPlatform platform, WindowHandle window,
                      SettingsStorage& file, const AfterFrame& afterFrame, std::string& error) {
  StillClock clock(arguments.seed);  // the scene is seeded with the tick count
  auto scene = std::make_unique<Scene>();
  Settings settings;
  RenderSceneDevice sceneDevice(platform, clock, *scene, settings);

  // As the saver's window creation: the size, the device, then the settings.
  scene->sceneWidth = arguments.width;
  scene->sceneHeight = arguments.height;
  if (!sceneDevice.Start(window, *scene)) {
    error = "the device did not start";
    return 1;
  }
  AppendedSettingsStorage storage(file, arguments.settingLines);
  LoadSettings(settings, storage);
  const std::uint32_t frameTime = arguments.frameTimeMs.value_or(FrameIntervalMs(settings));

  int result = 0;
  for (std::uint32_t frame = 1; frame <= arguments.frames; ++frame) {
    scene->sceneWindow = window;
    RunFrame(*scene, settings, sceneDevice.Passes(), clock);
    scene->clock.frameTimeMs = frameTime;
    const bool kept = frame % arguments.every == 0 || frame == arguments.frames;
    if (!afterFrame(frame, kept, error)) {
      result = 1;
      break;
    }
  }
  sceneDevice.Stop();
  return result;
}
