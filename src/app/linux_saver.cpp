#include "app/linux_saver.h"

#include "platform/soft/canvas/text.h"

LinuxSaver::LinuxSaver(WindowSystem& windows, WindowSurfaces& surfaces, Clock& clock,
                       SettingsStorage& settingsStorage, const SoftDeviceOptions& softOptions,
                       X11WindowSystem* glWindows)
    : canvas(FontLibrary::System(), &surfaces),
      glTarget(glWindows ? std::make_unique<GlxWindowTarget>(*glWindows) : nullptr),
      gl(glTarget ? std::make_unique<GlGraphicsDevice>(canvas, *glTarget) : nullptr),
      soft(gl ? nullptr : std::make_unique<SoftGraphicsDevice>(canvas, surfaces, softOptions)),
      scene(std::make_unique<Scene>()),
      renderer({gl ? static_cast<GraphicsDevice&>(*gl) : *soft, windows, canvas}, clock, *scene, settings),
      panel(settings, settingsStorage, windows, canvas),
      host({windows, services, clock, panel, renderer, *scene, settings, settingsStorage}) {}
