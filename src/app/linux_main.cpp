// glimmerdash: the saver on Linux/X11, with the switches of the Windows saver
// and xscreensaver's conventions.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "app/appended_settings_storage.h"
#include "app/linux_choices.h"
#include "app/linux_main_arguments.h"
#include "app/linux_saver.h"
#include "app/linux_usage.h"
#include "app/standard_output.h"
#include "app/wayland_run.h"
#include "app/window_system_choice.h"
#include "platform/gl/glx_window_target.h"
#include "platform/posix/file_settings_storage.h"
#include "platform/posix/monotonic_clock.h"
#include "platform/posix/signal_cleanup.h"
#include "platform/linux_windows/frame_rate_line.h"
#include "platform/soft/canvas/text.h"
#include "platform/soft/headless/headless_window_system.h"
#include "platform/wayland/wayland_window_system.h"
#include "platform/x11/x11_window_system.h"

namespace {

// The caller owns the window and the close rules: the saver runs as in a
// preview, drawing on the window itself, until that window is destroyed.
int RunUnderXScreensaver(const XScreensaverRun& run, const LinuxArguments& arguments, X11WindowSystem& windows,
                         MonotonicClock& clock, SettingsStorage& file) {
  const WindowHandle target = XScreensaverWindow(run, windows);
  if (!windows.IsWindow(target)) {
    std::fprintf(stderr, "glimmerdash: there is no window 0x%lx\n", static_cast<unsigned long>(target));
    return 1;
  }
  // Its visual is its owner's choice: the saver's colours show only in TrueColor.
  if (!windows.ShowsTrueColor(target)) {
    std::fprintf(stderr, "glimmerdash: window 0x%lx is not TrueColor; the saver draws only in TrueColor\n",
                 static_cast<unsigned long>(target));
    return 1;
  }
  windows.DrawDirectlyOn(target);
  AppendedSettingsStorage storage(file, run.settingLines);
  const bool withGl = DrawWithGl(arguments.device, windows, target);
  auto saver = std::make_unique<LinuxSaver>(windows, windows, clock, storage,
                                            SoftDeviceOptions{.threads = arguments.threads},
                                            withGl ? std::make_unique<GlxWindowTarget>(windows) : nullptr);
  return saver->RunInWindow(target, clock, run.showFrameRate,
                             [&windows](FrameRateLine* line) { windows.ShowFrameRate(line); });
}

}  // namespace

int main(int argc, char** argv) {
  OpenNullOnClosedStandardDescriptors();
  RemoveLeftoversOnTerminationSignals();  // SET's temporary file
  auto parsed = ParseLinuxArguments(argc, argv);
  if (const std::string* error = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "glimmerdash: %s\n", error->c_str());
    std::fwrite(LinuxUsageHint().data(), 1, LinuxUsageHint().size(), stderr);
    return 1;
  }
  const LinuxArguments& arguments = std::get<LinuxArguments>(parsed);
  if (arguments.request != LinuxRequest::Run) {
    const std::string_view text = arguments.request == LinuxRequest::PrintUsage ? LinuxUsage() : LinuxVersion();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return StandardOutputWritten("glimmerdash") ? 0 : 1;
  }
  FileSettingsStorage file;
  MonotonicClock clock;

  const bool needsDisplay =
      arguments.xscreensaver || NeedsDisplay(ParseHostCommand(arguments.switchText.c_str()));
  if (!needsDisplay) {
    HeadlessWindowSystem windows(1, 1);
    auto saver = std::make_unique<LinuxSaver>(windows, windows, clock, file, SoftDeviceOptions{});
    return saver->host.HostMain(arguments.commandLine.c_str());
  }

  const HostCommand command = ParseHostCommand(arguments.switchText.c_str());
  const std::string foreignWindow = ForeignWindowMode(arguments, command);
  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  if (!foreignWindow.empty() && arguments.windowSystem == WindowSystemChoice::Wayland) {
    std::fprintf(stderr, "%s\n", ForeignWindowOnWayland(foreignWindow).c_str());
    return 1;
  }
  if (arguments.wallpaper && arguments.windowSystem == WindowSystemChoice::X11) {
    std::fputs("glimmerdash: --wallpaper draws on a Wayland compositor's background layer, not on X11\n", stderr);
    return 1;
  }
  if (TriesWayland(arguments, command, waylandDisplay)) {
    if (auto wayland = WaylandWindowSystem::Open(nullptr, clock, arguments.commandLine)) {
      return RunOnWayland(arguments, *wayland, clock, file);
    }
    if (arguments.windowSystem == WindowSystemChoice::Wayland || arguments.wallpaper) {
      std::fprintf(stderr, "glimmerdash: no Wayland compositor answers on \"%s\"\n",
                   waylandDisplay && *waylandDisplay ? waylandDisplay : "wayland-0");
      return 1;
    }
  }

  auto windows = X11WindowSystem::Open(arguments.display.empty() ? nullptr : arguments.display.c_str(), clock,
                                       arguments.commandLine);
  if (!windows && !foreignWindow.empty() && waylandDisplay && *waylandDisplay) {
    std::fprintf(stderr, "%s\n", ForeignWindowOnWayland(foreignWindow).c_str());
    return 1;
  }
  if (!windows) return ReportNoDisplay(arguments.display);
  if (!windows->OffersTrueColor()) {
    std::fputs("glimmerdash: the X screen has no TrueColor visual; the saver draws only in TrueColor\n", stderr);
    return 1;
  }
  if (arguments.xscreensaver) {
    return RunUnderXScreensaver(*arguments.xscreensaver, arguments, *windows, clock, file);
  }
  const bool withGl = Draws(command) && DrawWithGl(arguments.device, *windows, VisualSource(command, *windows));
  auto saver = std::make_unique<LinuxSaver>(*windows, *windows, clock, file,
                                            SoftDeviceOptions{.threads = arguments.threads},
                                            withGl ? std::make_unique<GlxWindowTarget>(*windows) : nullptr);
  return saver->Reported(saver->host.HostMain(windows->CommandLine()));
}
