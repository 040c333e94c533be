// glimmerdash: the saver on Linux (X11, Wayland, or headless where the mode
// needs no display), with the switches of the Windows saver and
// xscreensaver's conventions. It reads the arguments and dispatches on the
// one decision of how to run.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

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
#include "platform/soft/headless/headless_window_system.h"
#include "platform/wayland/wayland_window_system.h"
#include "platform/x11/x11_window_system.h"

// Each way of running returns its own exit status from here. Arguments are settled first, then the
// requests that only print text, and only then are the settings storage, the clock and a window
// system set up.
int main(int argc, char** argv) {
  // Comes before anything else is opened, because POSIX gives a new file the lowest free
  // descriptor: with a standard one closed, a later file could take its number and receive the
  // messages.
  OpenNullOnClosedStandardDescriptors();
  RemoveLeftoversOnTerminationSignals();  // SET's temporary file
  auto parsed = ParseLinuxArguments(argc, argv);
  if (const std::string* error = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "glimmerdash: %s\n", error->c_str());
    std::fwrite(LinuxUsageHint().data(), 1, LinuxUsageHint().size(), stderr);
    return 1;
  }
  // The variant holds either an error or the arguments, so this get relies on the return above.
  // The reference points into parsed, which lives until main ends.
  const LinuxArguments& arguments = std::get<LinuxArguments>(parsed);
  if (arguments.request != LinuxRequest::Run) {
    const std::string_view text = arguments.request == LinuxRequest::PrintUsage ? LinuxUsage() : LinuxVersion();
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Writing to stdout may only fill a buffer, so the exit status waits for the check of the
    // output.
    return StandardOutputWritten("glimmerdash") ? 0 : 1;
  }
  FileSettingsStorage file;
  MonotonicClock clock;
  const HostCommand command = ParseHostCommand(arguments.switchText.c_str());
  const HowToRun how = ChooseHowToRun(arguments, command, std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
  const auto fail = [](const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
  };
  switch (how.way) {
    case RunWay::Headless: {
      HeadlessWindowSystem windows(1, 1);
      auto saver = std::make_unique<LinuxSaver>(windows, windows, clock, file, SoftDeviceOptions{});
      return saver->host.HostMain(arguments.commandLine.c_str());
    }
    case RunWay::Refused: return fail(how.failure);
    case RunWay::Wayland:
    case RunWay::WaylandElseX11:
      // Both Wayland ways try the compositor, and a successful open ends the program through this
      // return. After a failed one, plain Wayland reports the failure, while WaylandElseX11 leaves
      // the switch and goes on to X11 below.
      if (auto wayland = WaylandWindowSystem::Open(nullptr, clock, arguments.commandLine)) {
        return RunOnWayland(arguments, command, *wayland, clock, file);
      }
      if (how.way == RunWay::Wayland) return fail(how.failure);
      break;
    case RunWay::X11: break;
  }
  // An empty display name is passed as null, which leaves the choice to DISPLAY.
  auto windows = X11WindowSystem::Open(arguments.display.empty() ? nullptr : arguments.display.c_str(), clock,
                                       arguments.commandLine);
  if (!windows) return fail(how.failure);
  return RunOnX11(arguments, command, *windows, clock, file);
}
