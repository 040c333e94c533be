/*
 * Builds one saver out of its canvas, device, scene, renderer, panel and host, and runs it in a
 * given window. The constructor settles once whether OpenGL or software draws; RunInWindow and
 * Reported then branch on whether gl is set.
 */
#include "app/linux_saver.h"

#include <cstdio>

#include "platform/soft/canvas/text.h"

// Members initialise in the header's order, so glTarget is filled before gl tests it, and gl
// before soft and renderer choose by it. Exactly one of the two devices exists.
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

// A software run has no gl and prints nothing.
std::int32_t LinuxSaver::Reported(std::int32_t result) const {
  if (gl && !gl->StartFailure().empty()) {
    std::fprintf(stderr, "glimmerdash: OpenGL did not start: %s\n", gl->StartFailure().c_str());
  }
  return result;
}

std::int32_t LinuxSaver::RunInWindow(WindowHandle window, Clock& clock, bool showFrameRate,
                                     const std::function<void(FrameRateLine*)>& showInSoftware) {
  std::unique_ptr<FrameRateLine> frameRate;
  if (showFrameRate) {
    frameRate = std::make_unique<FrameRateLine>(clock, FontLibrary::System());
    if (gl) {
      gl->DrawOverEachFrame([line = frameRate.get()](PixelSurface& image) { line->DrawOver(image); });
    } else {
      showInSoftware(frameRate.get());
    }
  }
  const std::int32_t result =
      Reported(host.RunHostCommand(HostCommand{HostCommandKind::RunInWindow, static_cast<std::uint32_t>(window)}));
  // Software drawing must give the line back before frameRate, its owner, is destroyed on return.
  if (frameRate && !gl) showInSoftware(nullptr);
  return result;
}
