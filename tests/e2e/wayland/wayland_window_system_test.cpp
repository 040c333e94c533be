// The Wayland window system against headless sway (tests/e2e/wayland/window_system.sh
// runs it there): the cases both Linux window systems share.
#include "linux_windows/linux_window_system_cases.h"
#include "platform/wayland/wayland_window_system.h"

std::unique_ptr<LinuxWindowSystem> OpenWindowSystemUnderTest(Clock& clock, std::string commandLine) {
  return WaylandWindowSystem::Open(nullptr, clock, std::move(commandLine));
}
