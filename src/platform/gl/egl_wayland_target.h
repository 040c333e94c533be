#pragma once
#include <string>

#include "platform/gl/gl_target.h"

class WaylandWindowSystem;
struct wl_egl_window;

// GL on a Wayland surface through EGL's Wayland platform: a wl_egl_window
// of the window's size in pixels, resized with it and given the surface's
// buffer scale in the same swap, its back buffer swapped without
// waiting for the compositor's frame (the frame timer paces the saver, as
// on X11). From then on the window system leaves the surface's picture to GL.
class EglWaylandTarget final : public GlTarget {
 public:
  explicit EglWaylandTarget(WaylandWindowSystem& windows);
  ~EglWaylandTarget() override;
  EglWaylandTarget(const EglWaylandTarget&) = delete;
  EglWaylandTarget& operator=(const EglWaylandTarget&) = delete;

  bool ScreenSize(SurfaceSize& size) override;
  bool CreateContext(WindowHandle window, SurfaceSize backBuffer) override;
  SurfaceSize DrawableSize() override;
  void Present() override;
  void DestroyContext() override;

 private:
  WaylandWindowSystem& windows_;
  WindowHandle window_ = kNoWindow;
  wl_egl_window* eglWindow_ = nullptr;
  SurfaceSize eglWindowSize_{0, 0};
  void* display_ = nullptr;  // EGLDisplay
  void* surface_ = nullptr;  // EGLSurface
  void* context_ = nullptr;  // EGLContext
};

// The renderer's name (GL_RENDERER) of a GL 3.3 core context on the
// compositor's EGL display; empty, with `failure` set, when none can be had.
std::string ProbeEglWaylandRenderer(WaylandWindowSystem& windows, std::string& failure);
