#include "app/linux_saver.h"

#include <cstdio>

#include "platform/soft/canvas/text.h"

LinuxSaver::LinuxSaver(WindowSystem& windows, WindowSurfaces& surfaces, Clock& clock,
                       SettingsStorage& settingsStorage, const SoftDeviceOptions& softOptions,
                       std::unique_ptr<GlTarget> target)
    : canvas(FontLibrary::System(), &surfaces),
      glTarget(std::move(target)),
      gl(glTarget ? std::make_unique<GlGraphicsDevice>(canvas, *glTarget) : nullptr),
      soft(gl ? nullptr : std::make_unique<SoftGraphicsDevice>(canvas, surfaces, softOptions)),
      scene(std::make_unique<Scene>()),
      renderer({gl ? static_cast<GraphicsDevice&>(*gl) : *soft, windows, canvas}, clock, *scene, settings),
      panel(settings, settingsStorage, windows, canvas),
      host({windows, services, clock, panel, renderer, *scene, settings, settingsStorage}) {}

std::int32_t LinuxSaver::Reported(std::int32_t result) const {
  if (gl && !gl->StartFailure().empty()) {
    std::fprintf(stderr, "glimmerdash: OpenGL did not start: %s\n", gl->StartFailure().c_str());
  }
  return result;
}
