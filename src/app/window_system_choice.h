#pragma once
#include <string>
#include <string_view>

#include "app/linux_main_arguments.h"
#include "host/host_command.h"

// How a run of the Linux saver goes, decided once from its arguments and
// the environment, before any display is opened.
enum class RunWay : std::uint8_t {
  Headless,        // the mode needs no display
  Refused,         // no window system can serve it as asked
  Wayland,         // on a Wayland compositor, or not at all
  WaylandElseX11,  // on the compositor WAYLAND_DISPLAY names, else on X11
  X11
};
struct HowToRun {
  RunWay way = RunWay::Headless;
  // The line it ends with when refused, or when the window system it
  // takes last does not answer (for WaylandElseX11, X11); none headless.
  std::string failure;
};
// `waylandDisplay` and `xDisplay` are WAYLAND_DISPLAY and DISPLAY (each
// may be nullptr). A foreign window ("/p", "--root", "--window-id") is
// X11's alone, and so is a run that names its display with -display unless
// it asks for Wayland; the wallpaper and the lock are Wayland's alone; otherwise Wayland
// where WAYLAND_DISPLAY names a compositor, else X11. The lines have no newline.
HowToRun ChooseHowToRun(const LinuxArguments& arguments, const HostCommand& command, const char* waylandDisplay,
                        const char* xDisplay);

// The mode that draws in another program's window ("/p", "--root",
// "--window-id"), which only X11 allows; empty for the others.
std::string ForeignWindowMode(const LinuxArguments& arguments, const HostCommand& command);
