/*
 * Reads the monitor layout through RandR and recognises the events that announce its changes. Both
 * uses first check through HasRandr that the server has the extension in a sufficient version.
 * Watch has to succeed before Notes can match anything, because it stores the event base that
 * Notes compares with.
 */
#include "platform/x11/randr_monitors.h"

#include <X11/extensions/Xrandr.h>

#include "platform/x11/x_error_trap.h"

namespace {

bool HasRandr(Display* display, int wantedMinor, int& eventBase) {
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  return XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
         (major > 1 || (major == 1 && minor >= wantedMinor));
}

}  // namespace

std::optional<WindowRect> PrimaryMonitorOfSeveral(Display* display) {
  int eventBase = 0;
  if (!HasRandr(display, 5, eventBase)) return std::nullopt;
  XErrorTrap trap(display);
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
  std::optional<WindowRect> primary;
  if (monitors != nullptr && trap.Succeeded() && count > 1) {
    const XRRMonitorInfo* chosen = &monitors[0];
    for (int i = 0; i < count; ++i) {
      if (monitors[i].primary) chosen = &monitors[i];
    }
    // Right and bottom are sums: a monitor at x 1920 that is 1920 wide spans 1920 to 3840.
    primary = WindowRect{chosen->x, chosen->y, chosen->x + chosen->width, chosen->y + chosen->height};
  }
  if (monitors != nullptr) XRRFreeMonitors(monitors);
  return primary;
}

void MonitorChanges::Watch() {
  if (watching_ || !HasRandr(display_, 2, eventBase_)) return;
  watching_ = true;
  // A mode changed on a monitor that keeps the screen's size moves no
  // screen edge: only its CRTC's notice tells of it.
  XRRSelectInput(display_, DefaultRootWindow(display_),
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
}

bool MonitorChanges::Notes(XEvent& event) {
  if (!watching_) return false;
  if (event.type == eventBase_ + RRScreenChangeNotify) {
    XRRUpdateConfiguration(&event);
    return true;
  }
  // RRNotify is the single event type under which both CRTC and output changes arrive, told apart
  // by a subtype that does not matter here.
  return event.type == eventBase_ + RRNotify;
}
