// glimmerdash: the saver on Linux/X11, with the switches of the Windows saver
// and xscreensaver's conventions.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "app/linux_choices.h"
#include "app/linux_main_arguments.h"
#include "app/linux_saver.h"
#include "app/linux_usage.h"
#include "app/standard_output.h"
#include "app/wayland_run.h"
#include "app/window_system_choice.h"
#include "app/x11_run.h"
#include "platform/posix/file_settings_storage.h"
#include "platform/posix/monotonic_clock.h"
#include "platform/posix/signal_cleanup.h"
#include "platform/soft/canvas/text.h"
#include "platform/soft/headless/headless_window_system.h"
#include "platform/wayland/wayland_window_system.h"
#include "platform/x11/x11_window_system.h"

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
  if (const std::string refusal = WindowSystemRefusal(arguments, command); !refusal.empty()) {
    std::fprintf(stderr, "%s\n", refusal.c_str());
    return 1;
  }
  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  if (TriesWayland(arguments, command, waylandDisplay)) {
    if (auto wayland = WaylandWindowSystem::Open(nullptr, clock, arguments.commandLine)) {
      return RunOnWayland(arguments, *wayland, clock, file);
    }
    if (NeedsWayland(arguments)) {
      std::fprintf(stderr, "glimmerdash: no Wayland compositor answers on \"%s\"\n",
                   waylandDisplay && *waylandDisplay ? waylandDisplay : "wayland-0");
      return 1;
    }
  }
  auto windows = X11WindowSystem::Open(arguments.display.empty() ? nullptr : arguments.display.c_str(), clock,
                                       arguments.commandLine);
  if (!windows) {
    const std::string foreignWindow = ForeignWindowMode(arguments, command);
    if (!foreignWindow.empty() && waylandDisplay && *waylandDisplay) {
      std::fprintf(stderr, "%s\n", ForeignWindowOnWayland(foreignWindow).c_str());
      return 1;
    }
    return ReportNoDisplay(arguments.display);
  }
  return RunOnX11(arguments, command, *windows, clock, file);
}
