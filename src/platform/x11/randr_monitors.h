#pragma once
#include <optional>

#include "platform/window_system.h"

struct _XDisplay;
union _XEvent;

// The primary monitor on the screen (RandR's primary, or its first monitor
// where none is primary), when the screen shows more than one; none on a
// screen of one monitor or a server without RandR 1.5.
std::optional<WindowRect> PrimaryMonitorOfSeveral(_XDisplay* display);

// RandR's notices that the screen's monitors have changed: a mode, an
// output plugged in or out, the screen's size.
class MonitorChanges {
 public:
  explicit MonitorChanges(_XDisplay* display) : display_(display) {}
  // Asks the server for the notices, once; nothing without RandR 1.2.
  void Watch();
  // Whether the event is one of them. Xlib's screen size is brought up to
  // date by it, so ScreenRect and the monitors read the new layout.
  bool Notes(_XEvent& event);

 private:
  _XDisplay* display_;
  bool watching_ = false;
  int eventBase_ = 0;
};
