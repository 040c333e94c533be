#pragma once
#include "app/linux_main_arguments.h"
#include "host/host_command.h"
#include "platform/clock.h"
#include "platform/settings_storage.h"

class WaylandWindowSystem;

// Runs the saver's mode on a Wayland compositor: the full-screen saver, the
// panel, xscreensaver's --window as a window of its own, the wallpaper.
// The exit code.
int RunOnWayland(const LinuxArguments& arguments, const HostCommand& command, WaylandWindowSystem& windows,
                 Clock& clock, SettingsStorage& file);
