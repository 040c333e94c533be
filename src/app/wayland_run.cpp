#include "app/wayland_run.h"

#include <cstdio>
#include <memory>

#include "app/appended_settings_storage.h"
#include "app/linux_saver.h"
#include "platform/linux_windows/frame_rate_line.h"
#include "platform/soft/canvas/text.h"
#include "platform/wayland/wayland_window_system.h"

int RunOnWayland(const LinuxArguments& arguments, WaylandWindowSystem& windows,
                 Clock& clock, SettingsStorage& file) {
  const SoftDeviceOptions soft{.threads = arguments.threads};
  if (arguments.wallpaper) {
    if (!windows.HasLayerShell()) {
      std::fputs("glimmerdash: the Wayland compositor has no layer shell, which --wallpaper draws on\n", stderr);
      return 1;
    }
    windows.DrawAsWallpaper();
    auto saver = std::make_unique<LinuxSaver>(windows, windows, clock, file, soft);
    return saver->Reported(saver->host.RunHostCommand(HostCommand{HostCommandKind::RunFullScreen, 0}));
  }
  if (arguments.xscreensaver) {
    // The hack's own window: it ends when closed.
    const XScreensaverRun& run = *arguments.xscreensaver;
    // The compositor places windows: -geometry's size is a wish, its place none.
    const WindowHandle frame = windows.CreateFrameWindow(static_cast<std::int32_t>(run.newWindow.width),
                                                         static_cast<std::int32_t>(run.newWindow.height), "GlimmerDash");
    AppendedSettingsStorage storage(file, run.settingLines);
    auto saver = std::make_unique<LinuxSaver>(windows, windows, clock, storage, soft);
    std::unique_ptr<FrameRateLine> frameRate;
    if (run.showFrameRate) {
      frameRate = std::make_unique<FrameRateLine>(clock, FontLibrary::System());
      windows.ShowFrameRate(frameRate.get());
    }
    const std::int32_t result = saver->Reported(
        saver->host.RunHostCommand(HostCommand{HostCommandKind::RunInWindow, static_cast<std::uint32_t>(frame)}));
    windows.ShowFrameRate(nullptr);
    return result;
  }
  auto saver = std::make_unique<LinuxSaver>(windows, windows, clock, file, soft);
  return saver->Reported(saver->host.HostMain(windows.CommandLine()));
}
