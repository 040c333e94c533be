#pragma once
#include <functional>
#include <string>

#include "app/linux_main_arguments.h"
#include "host/host_command.h"
#include "platform/window_handle.h"

class X11WindowSystem;

// What the Linux saver decides before it runs the host: which device
// draws, and which window xscreensaver's options name.

// Whether the saver draws with OpenGL: asked for, or by default where the
// renderer that `probeRenderer` names is a hardware one (it gives "" and
// says why in its argument where no context could be made).
bool ChoosesGl(DeviceChoice choice, const std::function<std::string(std::string& failure)>& probeRenderer);
// The same on windows of `visualOf`'s visual.
bool DrawWithGl(DeviceChoice choice, X11WindowSystem& windows, WindowHandle visualOf);
// Whether `command` runs the scene in a window.
bool Draws(const HostCommand& command);
// The window whose visual the saver's own window takes: the preview's
// parent, else the screen's root.
WindowHandle VisualSource(const HostCommand& command, X11WindowSystem& windows);
// The window an xscreensaver run draws on (kNoWindow: none could be made).
WindowHandle XScreensaverWindow(const XScreensaverRun& run, X11WindowSystem& windows);
