#include "app/window_system_choice.h"

std::string ForeignWindowMode(const LinuxArguments& arguments, const HostCommand& command) {
  if (arguments.xscreensaver) {
    switch (arguments.xscreensaver->target) {
      case XScreensaverTarget::Root: return "--root";
      case XScreensaverTarget::WindowId: return "--window-id";
      case XScreensaverTarget::NewWindow: return "";
    }
  }
  if (command.kind == HostCommandKind::RunInWindow && command.windowNumber != 0) return "/p";
  return "";
}

bool TriesWayland(const LinuxArguments& arguments, const HostCommand& command, const char* waylandDisplay) {
  if (arguments.windowSystem == WindowSystemChoice::X11 || !ForeignWindowMode(arguments, command).empty()) {
    return false;
  }
  const bool named = waylandDisplay != nullptr && *waylandDisplay != '\0';
  return arguments.windowSystem == WindowSystemChoice::Wayland || arguments.wallpaper || named;
}

std::string WindowSystemRefusal(const LinuxArguments& arguments, const HostCommand& command) {
  const std::string foreignWindow = ForeignWindowMode(arguments, command);
  if (!foreignWindow.empty() && arguments.windowSystem == WindowSystemChoice::Wayland) {
    return ForeignWindowOnWayland(foreignWindow);
  }
  if (arguments.wallpaper && arguments.windowSystem == WindowSystemChoice::X11) {
    return "glimmerdash: --wallpaper draws on a Wayland compositor's background layer, not on X11";
  }
  return "";
}

bool NeedsWayland(const LinuxArguments& arguments) {
  return arguments.windowSystem == WindowSystemChoice::Wayland || arguments.wallpaper;
}

std::string ForeignWindowOnWayland(std::string_view mode) {
  return "glimmerdash: " + std::string(mode) +
         " draws in another program's window, which Wayland does not allow: it needs an X display";
}
