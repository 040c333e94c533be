#include "app/wayland_run.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/appended_settings_storage.h"
#include "app/linux_choices.h"
#include "app/linux_saver.h"
#include "platform/gl/egl_wayland_target.h"
#include "platform/linux_windows/frame_rate_line.h"
#include "platform/soft/canvas/text.h"
#include "platform/wayland/wayland_window_system.h"

namespace {

// OpenGL where asked for, or by default where the renderer is a hardware one.
std::unique_ptr<GlTarget> GlTargetFor(DeviceChoice choice, WaylandWindowSystem& windows) {
  if (!ChoosesGl(choice, [&](std::string& failure) { return ProbeEglWaylandRenderer(windows, failure); })) {
    return nullptr;
  }
  return std::make_unique<EglWaylandTarget>(windows);
}

}  // namespace

int RunOnWayland(const LinuxArguments& arguments, const HostCommand& command, WaylandWindowSystem& windows,
                 Clock& clock, SettingsStorage& file) {
  const SoftDeviceOptions soft{.threads = arguments.threads};
  if (arguments.wallpaper) {
    if (!windows.HasLayerShell()) {
      std::fputs("glimmerdash: the Wayland compositor has no layer shell, which --wallpaper draws on\n", stderr);
      return 1;
    }
    windows.DrawAsWallpaper();
    auto saver =
        std::make_unique<LinuxSaver>(windows, windows, clock, file, soft, GlTargetFor(arguments.device, windows));
    return saver->Reported(saver->host.RunHostCommand(HostCommand{HostCommandKind::RunFullScreen, 0}));
  }
  if (arguments.xscreensaver) {
    // The hack's own window: it ends when closed.
    const XScreensaverRun& run = *arguments.xscreensaver;
    // The compositor places windows: -geometry's size is a wish, its place none.
    const WindowHandle frame = windows.CreateFrameWindow(static_cast<std::int32_t>(run.newWindow.width),
                                                         static_cast<std::int32_t>(run.newWindow.height), "GlimmerDash");
    AppendedSettingsStorage storage(file, run.settingLines);
    auto saver =
        std::make_unique<LinuxSaver>(windows, windows, clock, storage, soft, GlTargetFor(arguments.device, windows));
    return saver->RunInWindow(frame, clock, run.showFrameRate,
                               [&windows](FrameRateLine* line) { windows.ShowFrameRate(line); });
  }
  // Only the modes that draw take the device.
  auto saver = std::make_unique<LinuxSaver>(windows, windows, clock, file, soft,
                                            Draws(command) ? GlTargetFor(arguments.device, windows) : nullptr);
  return saver->Reported(saver->host.HostMain(windows.CommandLine()));
}
