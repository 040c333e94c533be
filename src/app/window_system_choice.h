#pragma once
#include <string>
#include <string_view>

#include "app/linux_main_arguments.h"
#include "host/host_command.h"

// Which window system a run of the Linux saver takes.

// The mode that draws in another program's window ("/p", "--root",
// "--window-id"), which only X11 allows; empty for the others.
std::string ForeignWindowMode(const LinuxArguments& arguments, const HostCommand& command);
// Whether to connect to a Wayland compositor first: when asked to, for the
// wallpaper, and by default where WAYLAND_DISPLAY (may be nullptr) names
// one; never for a foreign window, nor when X11 is asked for.
bool TriesWayland(const LinuxArguments& arguments, const HostCommand& command, const char* waylandDisplay);
// The line (without its newline) that a foreign window's mode ends with where only Wayland is.
std::string ForeignWindowOnWayland(std::string_view mode);
// The line of a run that no window system can serve as asked (a foreign
// window on Wayland, the wallpaper on X11); empty when one can.
std::string WindowSystemRefusal(const LinuxArguments& arguments, const HostCommand& command);
// Whether a run that finds no Wayland compositor ends rather than trying X11.
bool NeedsWayland(const LinuxArguments& arguments);
