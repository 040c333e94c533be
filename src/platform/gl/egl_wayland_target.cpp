/*
 * Gives the drawing device a desktop OpenGL 3.3 core context on a window's Wayland surface, and
 * can also name the renderer without a window. Both paths use the same helpers in the same order:
 * display, config, context. The target then wraps the wl_surface in a wl_egl_window, puts an EGL
 * surface on it and leaves the picture to GL. The window's client size, not the requested back
 * buffer size, sets the buffers' size, and DrawableSize passes a changed size on before the next
 * swap. display_ is set only while DestroyContext has something to undo.
 */
#include "platform/gl/egl_wayland_target.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <algorithm>

#include "platform/wayland/wayland_window_system.h"

namespace {

// The compositor's EGL display, initialised with desktop GL bound; EGL_NO_DISPLAY with `failure` set.
EGLDisplay WaylandDisplay(WaylandWindowSystem& windows, std::string& failure) {
  // libEGL itself may be missing: epoxy would end the process on the first call.
  if (!epoxy_has_egl()) {
    failure = "no libEGL";
    return EGL_NO_DISPLAY;
  }
  // Client extensions are queried on EGL_NO_DISPLAY, before there is a display; either the KHR or
  // the EXT name will do.
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_KHR_platform_wayland") &&
      !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_wayland")) {
    failure = "EGL has no Wayland platform";
    return EGL_NO_DISPLAY;
  }
  const EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_WAYLAND_EXT, windows.Display(), nullptr);
  EGLint major = 0;
  EGLint minor = 0;
  // Initialising a display that is already initialised succeeds without effect, so the target and
  // the probe can both come through here.
  if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) != EGL_TRUE) {
    failure = "no EGL display on the compositor";
    return EGL_NO_DISPLAY;
  }
  // The bound API decides what eglCreateContext makes on this thread. EGL starts out with OpenGL
  // ES bound, for which CoreContext's core profile request does not hold.
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
    failure = "no desktop OpenGL in EGL";
    return EGL_NO_DISPLAY;
  }
  return display;
}

// No alpha: the compositor takes the surface as opaque (XRGB), as the software device's buffers are.
EGLConfig WindowConfig(EGLDisplay display) {
  const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                               EGL_RED_SIZE,     8,              EGL_GREEN_SIZE,      8,
                               EGL_BLUE_SIZE,    8,              EGL_ALPHA_SIZE,      0,
                               EGL_NONE};
  EGLConfig config = nullptr;
  EGLint found = 0;
  // The call can succeed and still match nothing, hence the count; nullptr stands for both cases.
  if (eglChooseConfig(display, attributes, &config, 1, &found) != EGL_TRUE || found < 1) return nullptr;
  return config;
}

EGLContext CoreContext(EGLDisplay display, EGLConfig config) {
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  return eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
}

}  // namespace

EglWaylandTarget::EglWaylandTarget(WaylandWindowSystem& windows) : windows_(windows) {}

EglWaylandTarget::~EglWaylandTarget() { DestroyContext(); }

bool EglWaylandTarget::ScreenSize(SurfaceSize& size) {
  // The surface of kNoWindow stands for the screen; a missing or empty one is a failure, so
  // callers never get a size of 0.
  const PixelSurface* screen = windows_.SurfaceOf(kNoWindow);
  if (screen == nullptr || screen->width <= 0 || screen->height <= 0) return false;
  size = {screen->width, screen->height};
  return true;
}

bool EglWaylandTarget::CreateContext(WindowHandle window, SurfaceSize) {
  DestroyContext();
  wl_surface* surface = windows_.WaylandSurfaceOf(window);
  WindowRect client{0, 0, 0, 0};
  if (surface == nullptr || !windows_.GetClientRect(window, client)) return false;
  std::string failure;  // the device start reports the failure itself
  const EGLDisplay display = WaylandDisplay(windows_, failure);
  if (display == EGL_NO_DISPLAY) return false;
  const EGLConfig config = WindowConfig(display);
  if (config == nullptr) return false;
  const EGLContext context = CoreContext(display, config);
  if (context == EGL_NO_CONTEXT) return false;
  // From here on a failure can go through DestroyContext, which acts only when display_ is set.
  // The returns above come before anything is stored that it would have to release.
  display_ = display;
  context_ = context;
  // wl_egl_window_create refuses a width or height of 0, so an empty client area of 0 x 0 starts
  // as 1 x 1.
  eglWindowSize_ = {std::max(client.right, 1), std::max(client.bottom, 1)};
  eglWindow_ = wl_egl_window_create(surface, eglWindowSize_.width, eglWindowSize_.height);
  windows_.PrepareBuffers(window, windows_.BufferScaleOf(window));
  // Without a wl_egl_window surface_ stays null, which equals EGL_NO_SURFACE, so the next test
  // catches both failures.
  if (eglWindow_ != nullptr) {
    surface_ = eglCreateWindowSurface(display, config, reinterpret_cast<EGLNativeWindowType>(eglWindow_), nullptr);
  }
  if (surface_ == EGL_NO_SURFACE || eglMakeCurrent(display, surface_, surface_, context) != EGL_TRUE) {
    DestroyContext();
    return false;
  }
  // Direct3D's blit does not wait for the vertical blank; a swap that waited
  // for the compositor's frame would also stall on a hidden surface.
  eglSwapInterval(display, 0);
  window_ = window;
  windows_.LeavePictureToGl(window);
  return true;
}

SurfaceSize EglWaylandTarget::DrawableSize() {
  WindowRect client{0, 0, 0, 0};
  windows_.GetClientRect(window_, client);
  const SurfaceSize size{client.right - client.left, client.bottom - client.top};
  // An empty size is reported to the caller but not passed on: the EGL window keeps its last
  // usable size.
  if (eglWindow_ == nullptr || size.width <= 0 || size.height <= 0) return size;
  // All take effect at the next swap, whose buffer has the new size. A
  // viewport's destination may change while the pixels stay (1920 x 1080
  // at scale 1, and at 1.5).
  if (size.width != eglWindowSize_.width || size.height != eglWindowSize_.height) {
    wl_egl_window_resize(eglWindow_, size.width, size.height, 0, 0);
    eglWindowSize_ = size;
  }
  windows_.PrepareBuffers(window_, windows_.BufferScaleOf(window_));
  return size;
}

void EglWaylandTarget::Present() {
  if (context_ != nullptr) eglSwapBuffers(display_, surface_);
}

void EglWaylandTarget::DestroyContext() {
  if (display_ == nullptr) return;
  // The context is unbound first, because EGL puts off destroying one that is still current. The
  // EGL surface goes before the wl_egl_window it draws into.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_ != nullptr) eglDestroyContext(display_, context_);
  if (surface_ != nullptr) eglDestroySurface(display_, surface_);
  if (eglWindow_ != nullptr) wl_egl_window_destroy(eglWindow_);
  context_ = nullptr;
  surface_ = nullptr;
  eglWindow_ = nullptr;
  window_ = kNoWindow;
  // The display stays initialised: EGL keeps one per connection, which the probe shares.
  display_ = nullptr;
}

std::string ProbeEglWaylandRenderer(WaylandWindowSystem& windows, std::string& failure) {
  // Needs no window, only a context made current without a surface. It replaces the thread's
  // current context and leaves none current at the end, so a target's context on the same thread
  // would have to be made current again.
  const EGLDisplay display = WaylandDisplay(windows, failure);
  if (display == EGL_NO_DISPLAY) return "";
  if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context")) {
    failure = "EGL cannot make a context current without a surface";
    return "";
  }
  const EGLConfig config = WindowConfig(display);
  const EGLContext context = config ? CoreContext(display, config) : EGL_NO_CONTEXT;
  if (context == EGL_NO_CONTEXT) {
    failure = "no OpenGL 3.3 core context";
    return "";
  }
  std::string renderer;
  if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE) {
    // The name is copied because GL owns the string and the context is destroyed below.
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) renderer = name;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  eglDestroyContext(display, context);
  if (renderer.empty()) failure = "the context did not say its renderer";
  return renderer;
}
