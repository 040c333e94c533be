#pragma once
#include <string>

#include "platform/gl/gl_target.h"

class X11WindowSystem;

// GL in an X window through GLX: a double-buffered configuration of the
// window's own visual (a window made by another program, such as
// xscreensaver's, must have a GL-capable one), the back buffer swapped into
// the window. From then on the window system leaves the window's picture to GL.
class GlxWindowTarget final : public GlTarget {
 public:
  explicit GlxWindowTarget(X11WindowSystem& windows);
  ~GlxWindowTarget() override;
  GlxWindowTarget(const GlxWindowTarget&) = delete;
  GlxWindowTarget& operator=(const GlxWindowTarget&) = delete;

  bool ScreenSize(SurfaceSize& size) override;
  bool CreateContext(WindowHandle window, SurfaceSize backBuffer) override;
  SurfaceSize DrawableSize() override;
  void Present() override;
  void DestroyContext() override;

 private:
  X11WindowSystem& windows_;
  WindowHandle window_ = kNoWindow;
  unsigned long drawable_ = 0;  // GLXWindow
  void* context_ = nullptr;     // GLXContext
};

// Whether GL can be had on windows of `visualOf`'s visual, and the renderer's
// name (GL_RENDERER) then; a context is made for the question in a child process.
// Empty, with `failure` set, when it cannot.
std::string ProbeGlxRenderer(X11WindowSystem& windows, WindowHandle visualOf, std::string& failure);
