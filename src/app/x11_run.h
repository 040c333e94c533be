#pragma once
#include "app/linux_main_arguments.h"
#include "host/host_command.h"
#include "platform/clock.h"
#include "platform/settings_storage.h"

class X11WindowSystem;

// Runs the saver's mode on an X display: the switches' modes through the
// host, or xscreensaver's on the window it names. The exit code.
int RunOnX11(const LinuxArguments& arguments, const HostCommand& command, X11WindowSystem& windows, Clock& clock,
             SettingsStorage& file);
