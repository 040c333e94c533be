/*
 * Provides an OpenGL 3.3 core context that draws into an off-screen EGL pbuffer, so no window is
 * needed. CreateContext first drops any earlier context, then builds display, surface and context
 * in turn; a step that fails records its reason in failure_ and undoes the earlier ones through
 * DestroyContext. The display itself is left initialised until TerminateDisplay is called.
 */
#include "platform/gl/egl_pbuffer_target.h"

#include <epoxy/egl.h>

EglPbufferTarget::EglPbufferTarget(std::int32_t screenWidth, std::int32_t screenHeight)
    : screen_{screenWidth, screenHeight} {}

EglPbufferTarget::~EglPbufferTarget() { DestroyContext(); }

// With a width or height of zero or less there is no screen, and size is left untouched.
bool EglPbufferTarget::ScreenSize(SurfaceSize& size) {
  if (screen_.width <= 0 || screen_.height <= 0) return false;
  size = screen_;
  return true;
}

namespace {

// Mesa's surfaceless platform where it has one, else EGL's default display.
EGLDisplay HeadlessDisplay() {
  EGLDisplay display = EGL_NO_DISPLAY;
  // Asked without a display, since client extensions must be known before one is chosen.
  if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  }
  return display != EGL_NO_DISPLAY ? display : eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

// Ends the display for the whole process, so call it when no target is using it any more.
void EglPbufferTarget::TerminateDisplay() {
  if (!epoxy_has_egl()) return;
  const EGLDisplay display = HeadlessDisplay();
  if (display != EGL_NO_DISPLAY) eglTerminate(display);
}

bool EglPbufferTarget::CreateContext(WindowHandle, SurfaceSize backBuffer) {
  DestroyContext();
  auto fail = [this](const char* why) {
    failure_ = why;
    DestroyContext();
    return false;
  };
  // libEGL itself may be missing: epoxy would end the process on the first call.
  if (!epoxy_has_egl()) return fail("no libEGL");
  const EGLDisplay display = HeadlessDisplay();
  if (display == EGL_NO_DISPLAY) return fail("no EGL display");
  EGLint major = 0;
  EGLint minor = 0;
  if (eglInitialize(display, &major, &minor) != EGL_TRUE) return fail("eglInitialize failed");
  // Stored only once initialised: DestroyContext does nothing while display_ is null, so earlier
  // failures make no EGL calls there.
  display_ = display;
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return fail("no desktop OpenGL in EGL");
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint found = 0;
  // eglChooseConfig also succeeds when nothing matches, so the count has to be tested too. The
  // sizes of 8 are minimums.
  if (eglChooseConfig(display, configAttributes, &config, 1, &found) != EGL_TRUE || found < 1) {
    return fail("no EGL pbuffer configuration with 8 bits a channel");
  }
  const EGLint surfaceAttributes[] = {EGL_WIDTH, backBuffer.width, EGL_HEIGHT, backBuffer.height, EGL_NONE};
  surface_ = eglCreatePbufferSurface(display, config, surfaceAttributes);
  if (surface_ == EGL_NO_SURFACE) return fail("eglCreatePbufferSurface failed");
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context_ == EGL_NO_CONTEXT) return fail("no OpenGL 3.3 core context");
  if (eglMakeCurrent(display, surface_, surface_, context_) != EGL_TRUE) return fail("eglMakeCurrent failed");
  // The size is published only when the context is current; after a failure it stays 0 by 0.
  drawable_ = backBuffer;
  failure_.clear();
  return true;
}

void EglPbufferTarget::DestroyContext() {
  if (display_ == nullptr) return;
  // Released first, because EGL puts off destroying a context or surface for as long as it is
  // current.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_ != nullptr) eglDestroyContext(display_, context_);
  if (surface_ != nullptr) eglDestroySurface(display_, surface_);
  context_ = nullptr;
  surface_ = nullptr;
  drawable_ = {0, 0};
  // The display stays initialised: EGL keeps one per process, and other targets may share it.
  display_ = nullptr;
}
