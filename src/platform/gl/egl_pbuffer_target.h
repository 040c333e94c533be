#pragma once
#include <cstdint>
#include <string>

#include "platform/gl/gl_target.h"

// Headless GL: an EGL pbuffer of the back buffer's size on Mesa's surfaceless
// platform (or EGL's default display where that is missing). The screen is as
// large as the constructor says, as the headless window system's is.
class EglPbufferTarget final : public GlTarget {
 public:
  EglPbufferTarget(std::int32_t screenWidth, std::int32_t screenHeight);
  ~EglPbufferTarget() override;
  EglPbufferTarget(const EglPbufferTarget&) = delete;
  EglPbufferTarget& operator=(const EglPbufferTarget&) = delete;

  bool ScreenSize(SurfaceSize& size) override;
  bool CreateContext(WindowHandle window, SurfaceSize backBuffer) override;
  SurfaceSize DrawableSize() override { return drawable_; }
  void Present() override {}
  void DestroyContext() override;

  // Why the last CreateContext failed, for a test's message.
  const std::string& Failure() const { return failure_; }
  // Ends EGL's display, which every target shares, once none has a context:
  // the next context starts Mesa's driver afresh, reading its environment again.
  static void TerminateDisplay();

 private:
  SurfaceSize screen_;
  SurfaceSize drawable_{0, 0};
  void* display_ = nullptr;  // EGLDisplay
  void* surface_ = nullptr;  // EGLSurface
  void* context_ = nullptr;  // EGLContext
  std::string failure_;
};
