/*
 * Settles which device draws and which window is drawn on, asking the window system and the
 * environment where the arguments leave that open. DrawWithGl hands ChoosesGl a probe of the GLX
 * renderer, and the window functions fall back to the screen's root when no usable window is
 * named.
 */
#include "app/linux_choices.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gl/gl_renderer.h"
#include "platform/gl/glx_window_target.h"
#include "platform/x11/x11_window_system.h"

bool DrawWithGl(DeviceChoice choice, X11WindowSystem& windows, WindowHandle visualOf) {
  return ChoosesGl(choice, [&](std::string& failure) { return ProbeGlxRenderer(windows, visualOf, failure); });
}

bool ChoosesGl(DeviceChoice choice, const std::function<std::string(std::string& failure)>& probeRenderer) {
  // An explicit choice returns before the probe runs, so asking for OpenGL is not checked against
  // the renderer here.
  if (choice != DeviceChoice::Auto) return choice == DeviceChoice::Gl;
  std::string failure;
  const std::string renderer = probeRenderer(failure);
  if (renderer.empty()) {
    std::fprintf(stderr, "glimmerdash: no OpenGL (%s); drawing in software\n", failure.c_str());
    return false;
  }
  return !IsSoftwareRenderer(renderer);
}

bool Draws(const HostCommand& command) {
  return command.kind == HostCommandKind::RunFullScreen || command.kind == HostCommandKind::RunInWindow;
}

WindowHandle VisualSource(const HostCommand& command, X11WindowSystem& windows) {
  // The number comes from the command, so it is used only if the window system knows it as a
  // window; otherwise the root stands in.
  if (command.kind == HostCommandKind::RunInWindow && windows.IsWindow(command.windowNumber)) {
    return command.windowNumber;
  }
  return windows.ScreenRoot();
}

WindowHandle XScreensaverWindow(const XScreensaverRun& run, X11WindowSystem& windows) {
  switch (run.target) {
    case XScreensaverTarget::WindowId: return run.windowId;
    case XScreensaverTarget::NewWindow: {
      const WindowGeometry& geometry = run.newWindow;
      const WindowRect screen = windows.ScreenRect();
      std::optional<X11WindowSystem::FramePlacement> placement;
      // Without an offset in the geometry there is no corner, and the window is created with an
      // empty placement.
      if (const auto corner = NewWindowCorner(geometry, screen.right - screen.left, screen.bottom - screen.top)) {
        placement = X11WindowSystem::FramePlacement{corner->x, corner->y, geometry.fromRight, geometry.fromBottom};
      }
      return windows.CreateFrameWindow(static_cast<std::int32_t>(geometry.width),
                                       static_cast<std::int32_t>(geometry.height), "GlimmerDash", placement);
    }
    case XScreensaverTarget::Root:
      // An unset variable leads to the root silently, an unreadable one with a message; neither
      // stops the run.
      if (const char* named = std::getenv("XSCREENSAVER_WINDOW")) {
        if (const auto id = ParseWindowId(named)) return *id;
        std::fprintf(stderr, "glimmerdash: XSCREENSAVER_WINDOW \"%s\" is no window id; drawing on the root\n", named);
      }
      return windows.ScreenRoot();
  }
  return kNoWindow;
}
