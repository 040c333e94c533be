/*
 * Decides from the arguments and two environment values which window system a run takes, and
 * prepares the line it ends with if that fails. ChooseHowToRun applies its tests in order: modes
 * without a display leave first, then contradictory requests are refused, then Wayland's own modes
 * are settled, and the rest falls to X11 or to Wayland with X11 behind it. Nothing is opened or
 * printed here; the result carries both the way and the text.
 */
#include "app/window_system_choice.h"

namespace {

// An environment variable set to the empty string counts as not set.
bool Named(const char* display) { return display != nullptr && *display != '\0'; }

// The panel, the full-screen saver and the preview need a display; a
// rejected switch and the password change (which Linux has not) end without one.
bool NeedsDisplay(const LinuxArguments& arguments, const HostCommand& command) {
  // Tested before the command, whose kind does not matter for an xscreensaver run.
  if (arguments.xscreensaver) return true;
  switch (command.kind) {
    case HostCommandKind::Reject:
    case HostCommandKind::ChangePassword: return false;
    // A preview without a window number, or with number 0, has nothing to draw in and so needs no
    // display.
    case HostCommandKind::RunInWindow: return command.windowNumber != 0;
    default: return true;
  }
}

std::string ForeignWindowOnWayland(std::string_view mode) {
  return "glimmerdash: " + std::string(mode) +
         " draws in another program's window, which Wayland does not allow: it needs an X display";
}

std::string NoX11Display(const std::string& named, const char* xDisplay) {
  // The name given in the arguments goes before DISPLAY: with ":1" given and DISPLAY ":0", the
  // line names ":1". DISPLAY is used only when no name was given.
  const std::string display = named.empty() && Named(xDisplay) ? xDisplay : named;
  if (display.empty()) return "glimmerdash: no X display: DISPLAY is not set";
  return "glimmerdash: cannot open the X display \"" + display + "\"";
}

}  // namespace

std::string ForeignWindowMode(const LinuxArguments& arguments, const HostCommand& command) {
  if (arguments.xscreensaver) {
    switch (arguments.xscreensaver->target) {
      case XScreensaverTarget::Root: return "--root";
      case XScreensaverTarget::WindowId: return "--window-id";
      case XScreensaverTarget::NewWindow: return "";
    }
  }
  // Reached only without an xscreensaver target, since each of its targets returns above.
  if (command.kind == HostCommandKind::RunInWindow && command.windowNumber != 0) return "/p";
  return "";
}

HowToRun ChooseHowToRun(const LinuxArguments& arguments, const HostCommand& command, const char* waylandDisplay,
                        const char* xDisplay) {
  // First, so that a run without a display is never refused over its window system.
  if (!NeedsDisplay(arguments, command)) return {RunWay::Headless, ""};
  const std::string foreignWindow = ForeignWindowMode(arguments, command);
  const WindowSystemChoice asked = arguments.windowSystem;
  if (!foreignWindow.empty() && asked == WindowSystemChoice::Wayland) {
    return {RunWay::Refused, ForeignWindowOnWayland(foreignWindow)};
  }
  if (arguments.wallpaper && asked == WindowSystemChoice::X11) {
    return {RunWay::Refused, "glimmerdash: --wallpaper draws on a Wayland compositor's background layer, not on X11"};
  }
  if (arguments.lock && asked == WindowSystemChoice::X11) {
    return {RunWay::Refused, "glimmerdash: --lock locks a Wayland session (ext-session-lock-v1), not X11"};
  }
  // These two modes turn Auto into Wayland; an explicit X11 was refused above.
  const bool waylandMode = arguments.wallpaper || arguments.lock;
  if (asked == WindowSystemChoice::Wayland || (waylandMode && asked == WindowSystemChoice::Auto)) {
    // The failure is written in advance, for the case that the compositor does not answer.
    // "wayland-0" is the name the Wayland client library itself falls back to.
    return {RunWay::Wayland, "glimmerdash: no Wayland compositor answers on \"" +
                                 std::string(Named(waylandDisplay) ? waylandDisplay : "wayland-0") + "\""};
  }
  // Where X11 alone could serve it but only Wayland is there, the mode is what fails.
  std::string noX11 = !foreignWindow.empty() && Named(waylandDisplay) ? ForeignWindowOnWayland(foreignWindow)
                                                                       : NoX11Display(arguments.display, xDisplay);
  // Naming an X display counts as asking for X11, but only here: an explicit Wayland request has
  // already returned.
  const bool x11Only = asked == WindowSystemChoice::X11 || !foreignWindow.empty() || !arguments.display.empty();
  // With WAYLAND_DISPLAY "wayland-1" and nothing else asked, this gives WaylandElseX11. Adding "/p
  // 1234" makes it X11, and the line then says that Wayland does not allow the mode.
  return {!x11Only && Named(waylandDisplay) ? RunWay::WaylandElseX11 : RunWay::X11, std::move(noX11)};
}
