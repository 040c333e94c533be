#include "app/render_run.h"

#include <memory>

#include "app/appended_settings_storage.h"
#include "render/render_scene_device.h"
#include "settings/settings_file.h"
#include "sim/frame_driver.h"
#include "sim/scene.h"

namespace {

// Stands still at the seed, so the scene is seeded with it; the run sets the frame times itself.
class SimulatedClock final : public Clock {
 public:
  explicit SimulatedClock(std::uint32_t now) : now_(now) {}
  std::uint32_t TickCount() override { return now_; }
  void Sleep(std::uint32_t) override {}

 private:
  std::uint32_t now_;
};

}  // namespace

int RunRenderedFrames(const RenderArguments& arguments, RenderPlatform platform, WindowHandle window,
                      SettingsStorage& file, const AfterFrame& afterFrame, std::string& error) {
  SimulatedClock clock(arguments.seed);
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
