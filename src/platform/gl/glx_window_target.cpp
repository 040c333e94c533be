#include "platform/gl/glx_window_target.h"

// Before Xlib, whose Window and Font the canvas's names would shadow.
#include "platform/x11/x11_window_system.h"

#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include "platform/x11/x_error_trap.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Plain handles without a destructor: whoever receives a non-null context must destroy it.
struct GlxContext {
  GLXFBConfig config = nullptr;
  GLXContext context = nullptr;
};

// A double-buffered RGBA configuration whose visual is the window's, and a
// GL 3.3 core context for it.
GlxContext MakeContext(Display* display, Window window, std::string& failure) {
  GlxContext result;
  // libGL itself may be missing: epoxy would end the process on the first call.
  if (!epoxy_has_glx(display)) {
    failure = "no GLX (libGL or the server's extension is missing)";
    return result;
  }
  XErrorTrap trap(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || !trap.Succeeded()) {
    failure = "the window is gone";
    return result;
  }
  const int screen = XScreenNumberOfScreen(attributes.screen);
  if (epoxy_glx_version(display, screen) < 13 ||
      !epoxy_has_glx_extension(display, screen, "GLX_ARB_create_context_profile")) {
    failure = "GLX 1.3 with GLX_ARB_create_context_profile is missing";
    return result;
  }
  const VisualID visual = XVisualIDFromVisual(attributes.visual);
  int count = 0;
  GLXFBConfig* configs = glXGetFBConfigs(display, screen, &count);
  for (int i = 0; configs != nullptr && i < count && result.config == nullptr; ++i) {
    int value = 0;
    auto has = [&](int attribute, int wanted) {
      return glXGetFBConfigAttrib(display, configs[i], attribute, &value) == Success && value == wanted;
    };
    auto hasBits = [&](int attribute, int bits) {
      return glXGetFBConfigAttrib(display, configs[i], attribute, &value) == Success && (value & bits) == bits;
    };
    if (has(GLX_VISUAL_ID, static_cast<int>(visual)) && has(GLX_DOUBLEBUFFER, True) &&
        hasBits(GLX_RENDER_TYPE, GLX_RGBA_BIT) && hasBits(GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT) &&
        has(GLX_RED_SIZE, 8) && has(GLX_GREEN_SIZE, 8) && has(GLX_BLUE_SIZE, 8)) {
      result.config = configs[i];
    }
  }
  if (configs != nullptr) XFree(static_cast<void*>(configs));
  if (result.config == nullptr) {
    failure = "the window's visual has no double-buffered GL configuration";
    return result;
  }
  const int contextAttributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 3, GLX_CONTEXT_MINOR_VERSION_ARB, 3,
                                   GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None};
  result.context = glXCreateContextAttribsARB(display, result.config, nullptr, True, contextAttributes);
  XSync(display, False);
  if (result.context == nullptr || !trap.Succeeded()) {
    if (result.context != nullptr) glXDestroyContext(display, result.context);
    result.context = nullptr;
    failure = "no OpenGL 3.3 core context";
  }
  return result;
}

}  // namespace

GlxWindowTarget::GlxWindowTarget(X11WindowSystem& windows) : windows_(windows) {}

GlxWindowTarget::~GlxWindowTarget() { DestroyContext(); }

bool GlxWindowTarget::ScreenSize(SurfaceSize& size) {
  const PixelSurface* screen = windows_.SurfaceOf(kNoWindow);
  if (screen == nullptr || screen->width <= 0 || screen->height <= 0) return false;
  size = {screen->width, screen->height};
  return true;
}

bool GlxWindowTarget::CreateContext(WindowHandle window, SurfaceSize) {
  DestroyContext();
  Display* display = windows_.XDisplay();
  std::string failure;  // the device start reports the failure itself
  const Window drawn = windows_.PictureWindow(window);
  const GlxContext made = MakeContext(display, drawn, failure);
  if (made.context == nullptr) return false;
  XErrorTrap trap(display);
  const GLXWindow drawable = glXCreateWindow(display, made.config, drawn, nullptr);
  XSync(display, False);
  if (drawable == 0 || !trap.Succeeded()) {
    glXDestroyContext(display, made.context);
    return false;
  }
  if (!glXMakeContextCurrent(display, drawable, drawable, made.context)) {
    glXDestroyWindow(display, drawable);
    glXDestroyContext(display, made.context);
    return false;
  }
  // Direct3D's blit does not wait for the vertical blank, so the swap does not either.
  const int screen = DefaultScreen(display);
  if (epoxy_has_glx_extension(display, screen, "GLX_EXT_swap_control")) {
    glXSwapIntervalEXT(display, drawable, 0);
  } else if (epoxy_has_glx_extension(display, screen, "GLX_MESA_swap_control")) {
    glXSwapIntervalMESA(0);
  }
  window_ = window;
  drawable_ = drawable;
  context_ = made.context;
  windows_.LeavePictureToGl(window);
  return true;
}

SurfaceSize GlxWindowTarget::DrawableSize() {
  WindowRect client{0, 0, 0, 0};
  windows_.GetClientRect(window_, client);
  return {client.right - client.left, client.bottom - client.top};
}

void GlxWindowTarget::Present() {
  if (context_ != nullptr) glXSwapBuffers(windows_.XDisplay(), drawable_);
}

// Called by the destructor and before each new context; a second call finds null and returns.
void GlxWindowTarget::DestroyContext() {
  if (context_ == nullptr) return;
  Display* display = windows_.XDisplay();
  XErrorTrap trap(display);  // the window may be gone already
  // Detached first, since GLX puts off destroying a context for as long as it is current.
  glXMakeContextCurrent(display, None, None, nullptr);
  glXDestroyWindow(display, drawable_);
  glXDestroyContext(display, static_cast<GLXContext>(context_));
  // Errors from a vanished window must arrive before the trap goes out of scope.
  XSync(display, False);
  context_ = nullptr;
  drawable_ = 0;
  window_ = kNoWindow;
}

namespace {

// An empty result means failure, with the reason in `failure`; MakeContext has already set it when
// no context was made.
std::string RendererOn(Display* display, Window visualOf, std::string& failure) {
  const GlxContext made = MakeContext(display, visualOf, failure);
  if (made.context == nullptr) return {};
  std::string renderer;
  // A 3.3 context may be current without a drawable.
  if (glXMakeContextCurrent(display, None, None, made.context)) {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Copied now, because the string belongs to the context destroyed below.
    renderer = name != nullptr ? name : "";
    glXMakeContextCurrent(display, None, None, nullptr);
  }
  glXDestroyContext(display, made.context);
  if (renderer.empty()) failure = "the GL context cannot be made current";
  return renderer;
}

// How long the question may take: a driver that hangs, or a child stopped
// on its way, must not keep the saver from starting.
constexpr int kProbeLimitMs = 3000;

long MillisecondsNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// What the child writes before it ends; false when the time limit passed first.
bool ReadAnswer(int from, std::string& answer) {
  const long deadline = MillisecondsNow() + kProbeLimitMs;
  for (;;) {
    const long left = deadline - MillisecondsNow();
    if (left <= 0) return false;
    pollfd wait{from, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return ready < 0;  // an error is an end without an answer
    char buffer[256];
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    answer.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::string ProbeGlxRenderer(X11WindowSystem& windows, WindowHandle visualOf, std::string& failure) {
  // Asked in a child process on a connection of its own: Mesa's driver, once
  // loaded, would stay in the saver's memory also when it then draws in software.
  Display* display = windows.XDisplay();
  XSync(display, False);
  const std::string name = DisplayString(display);
  int channel[2];
  if (pipe(channel) != 0) {
    failure = "no pipe to ask through";
    return {};
  }
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    // Not left behind, stopped or hung, when the saver is killed while it waits.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    close(channel[0]);
    std::string childFailure;
    std::string renderer;
    if (Display* own = XOpenDisplay(name.c_str())) {
      renderer = RendererOn(own, visualOf, childFailure);
      XCloseDisplay(own);
    } else {
      childFailure = "the display cannot be opened again";
    }
    const std::string answer = renderer.empty() ? "F" + childFailure : "R" + renderer;
    const ssize_t written = write(channel[1], answer.data(), answer.size());
    _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  close(channel[1]);
  std::string answer;
  bool answered = true;
  int status = 0;
  if (child > 0) {
    answered = ReadAnswer(channel[0], answer);
    if (!answered) kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  close(channel[0]);
  if (!answered) {
    failure = "the question took longer than " + std::to_string(kProbeLimitMs / 1000) + " s";
    return {};
  }
  if (answer.size() > 1 && answer[0] == 'R') return answer.substr(1);
  if (answer.size() > 1) {
    failure = answer.substr(1);
  } else if (WIFSIGNALED(status)) {
    // Who ended it, as nothing else can tell.
    failure = "the question ended by signal " + std::to_string(WTERMSIG(status)) + " without an answer";
  } else {
    failure = "the question ended without an answer";
  }
  return {};
}
