#pragma once
#include <X11/Xlib.h>

// Xlib ends the process on a protocol error unless told otherwise. Windows
// of other programs may vanish at any moment, so the saver installs a
// handler once that only records errors, and brackets calls whose failure it
// wants to know with a trap.
void InstallXErrorRecorder();

class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Waits for the server's answer to everything sent so far; true when no
  // request since the trap was set failed.
  bool Succeeded();

 private:
  Display* display_;
  bool outer_;
};

// The errors of requests sent while it lives are dropped, without waiting for
// the server's answer: for requests whose failure changes nothing (a picture
// put into a window that another program destroyed meanwhile).
class XIgnoredErrors {
 public:
  explicit XIgnoredErrors(Display* display);
  ~XIgnoredErrors();
  XIgnoredErrors(const XIgnoredErrors&) = delete;
  XIgnoredErrors& operator=(const XIgnoredErrors&) = delete;

 private:
  Display* display_;
  unsigned long first_;
};
