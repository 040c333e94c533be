#include "platform/x11/randr_monitors.h"

#include <X11/extensions/Xrandr.h>

#include "platform/x11/x_error_trap.h"

std::optional<WindowRect> PrimaryMonitorOfSeveral(Display* display) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) || major < 1 ||
      (major == 1 && minor < 5)) {
    return std::nullopt;
  }
  XErrorTrap trap(display);
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
  std::optional<WindowRect> primary;
  if (monitors != nullptr && trap.Succeeded() && count > 1) {
    const XRRMonitorInfo* chosen = &monitors[0];
    for (int i = 0; i < count; ++i) {
      if (monitors[i].primary) chosen = &monitors[i];
    }
    primary = WindowRect{chosen->x, chosen->y, chosen->x + chosen->width, chosen->y + chosen->height};
  }
  if (monitors != nullptr) XRRFreeMonitors(monitors);
  return primary;
}
