// glimmerdash: the saver on Linux/X11, with the switches of the Windows saver
// and xscreensaver's conventions.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "app/appended_settings_storage.h"
#include "app/linux_main_arguments.h"
#include "app/linux_usage.h"
#include "host/host.h"
#include "platform/gl/gl_graphics_device.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/glx_window_target.h"
#include "platform/posix/absent_windows_services.h"
#include "platform/posix/file_settings_storage.h"
#include "platform/posix/monotonic_clock.h"
#include "platform/soft/headless/headless_window_system.h"
#include "platform/soft/canvas/soft_canvas.h"
#include "platform/soft/device/soft_graphics_device.h"
#include "platform/soft/canvas/text.h"
#include "platform/x11/frame_rate_line.h"
#include "platform/x11/x11_window_system.h"
#include "render/graphics_scene_renderer.h"
#include "settings/settings_panel.h"
#include "sim/scene.h"

namespace {

// The size of the window a hack opens when xscreensaver gives it none.
constexpr std::int32_t kNewWindowWidth = 800;
constexpr std::int32_t kNewWindowHeight = 600;

// The panel, the full-screen saver and the preview need a display; a
// rejected switch and the password change (which Linux has not) end without one.
bool NeedsDisplay(const HostCommand& command) {
  switch (command.kind) {
    case HostCommandKind::Reject:
    case HostCommandKind::ChangePassword: return false;
    case HostCommandKind::RunInWindow: return command.windowNumber != 0;
    default: return true;
  }
}

int NoDisplay() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::fputs("glimmerdash: no X display: DISPLAY is not set\n", stderr);
  } else {
    std::fprintf(stderr, "glimmerdash: cannot open the X display \"%s\"\n", display);
  }
  return 1;
}

// Everything one run of the host works with, made once for the process.
// With `glWindows` it draws with OpenGL in those windows, else in software.
struct Saver {
  Saver(WindowSystem& windows, WindowSurfaces& surfaces, Clock& clock, SettingsStorage& settingsStorage,
        X11WindowSystem* glWindows = nullptr)
      : canvas(FontLibrary::System(), &surfaces),
        glTarget(glWindows ? std::make_unique<GlxWindowTarget>(*glWindows) : nullptr),
        gl(glTarget ? std::make_unique<GlGraphicsDevice>(canvas, *glTarget) : nullptr),
        soft(gl ? nullptr : std::make_unique<SoftGraphicsDevice>(canvas, surfaces)),
        scene(std::make_unique<Scene>()),
        renderer({gl ? static_cast<GraphicsDevice&>(*gl) : *soft, windows, canvas}, clock, *scene, settings),
        panel(settings, settingsStorage, windows, canvas),
        host({windows, services, clock, panel, renderer, *scene, settings, settingsStorage}) {}

  AbsentWindowsServices services;
  SoftCanvas canvas;
  std::unique_ptr<GlxWindowTarget> glTarget;
  std::unique_ptr<GlGraphicsDevice> gl;
  std::unique_ptr<SoftGraphicsDevice> soft;
  std::unique_ptr<Scene> scene;
  Settings settings;
  GraphicsSceneRenderer renderer;
  SettingsPanel panel;
  Host host;
};

// Whether to draw with OpenGL on windows of `visualOf`'s visual: asked for,
// or chosen where the renderer is a hardware one.
bool DrawWithGl(DeviceChoice choice, X11WindowSystem& windows, WindowHandle visualOf) {
  if (choice != DeviceChoice::Auto) return choice == DeviceChoice::Gl;
  std::string failure;
  const std::string renderer = ProbeGlxRenderer(windows, visualOf, failure);
  if (renderer.empty()) {
    std::fprintf(stderr, "glimmerdash: no OpenGL (%s); drawing in software\n", failure.c_str());
    return false;
  }
  return !IsSoftwareRenderer(renderer);
}

// The window whose visual the saver's own window takes: the preview's parent, else the screen's root.
WindowHandle VisualSource(const HostCommand& command, X11WindowSystem& windows) {
  if (command.kind == HostCommandKind::RunInWindow && windows.IsWindow(command.windowNumber)) {
    return command.windowNumber;
  }
  return windows.ScreenRoot();
}

bool Draws(const HostCommand& command) {
  return command.kind == HostCommandKind::RunFullScreen || command.kind == HostCommandKind::RunInWindow;
}

// The window an xscreensaver run draws on.
WindowHandle XScreensaverWindow(const XScreensaverRun& run, X11WindowSystem& windows) {
  switch (run.target) {
    case XScreensaverTarget::WindowId: return run.windowId;
    case XScreensaverTarget::NewWindow:
      return windows.CreateFrameWindow(kNewWindowWidth, kNewWindowHeight, "GlimmerDash");
    case XScreensaverTarget::Root:
      if (const char* named = std::getenv("XSCREENSAVER_WINDOW")) {
        if (const auto id = ParseWindowId(named)) return *id;
        std::fprintf(stderr, "glimmerdash: XSCREENSAVER_WINDOW \"%s\" is no window id; drawing on the root\n", named);
      }
      return windows.ScreenRoot();
  }
  return kNoWindow;
}

// The caller owns the window and the close rules: the saver runs as in a
// preview, drawing on the window itself, until that window is destroyed.
int RunUnderXScreensaver(const XScreensaverRun& run, DeviceChoice device, X11WindowSystem& windows,
                         MonotonicClock& clock, SettingsStorage& file) {
  const WindowHandle target = XScreensaverWindow(run, windows);
  if (!windows.IsWindow(target)) {
    std::fprintf(stderr, "glimmerdash: there is no window 0x%lx\n", static_cast<unsigned long>(target));
    return 1;
  }
  // Its visual is its owner's choice: the saver's colours show only in TrueColor.
  if (!windows.ShowsTrueColor(target)) {
    std::fprintf(stderr, "glimmerdash: window 0x%lx is not TrueColor; the saver draws only in TrueColor\n",
                 static_cast<unsigned long>(target));
    return 1;
  }
  windows.DrawDirectlyOn(target);
  AppendedSettingsStorage storage(file, run.settingLines);
  const bool withGl = DrawWithGl(device, windows, target);
  auto saver = std::make_unique<Saver>(windows, windows, clock, storage, withGl ? &windows : nullptr);
  std::unique_ptr<FrameRateLine> frameRate;
  if (run.showFrameRate) {
    frameRate = std::make_unique<FrameRateLine>(clock, FontLibrary::System());
    if (saver->gl) {
      saver->gl->DrawOverEachFrame([line = frameRate.get()](PixelSurface& image) { line->DrawOver(image); });
    } else {
      windows.ShowFrameRate(frameRate.get());
    }
  }
  const std::int32_t result =
      saver->host.RunHostCommand(HostCommand{HostCommandKind::RunInWindow, static_cast<std::uint32_t>(target)});
  windows.ShowFrameRate(nullptr);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = ParseLinuxArguments(argc, argv);
  if (const std::string* error = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "glimmerdash: %s\n", error->c_str());
    std::fwrite(LinuxUsageHint().data(), 1, LinuxUsageHint().size(), stderr);
    return 1;
  }
  const LinuxArguments& arguments = std::get<LinuxArguments>(parsed);
  if (arguments.request != LinuxRequest::Run) {
    const std::string_view text = arguments.request == LinuxRequest::PrintUsage ? LinuxUsage() : LinuxVersion();
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 1;
  }
  FileSettingsStorage file;
  MonotonicClock clock;

  const bool needsDisplay =
      arguments.xscreensaver || NeedsDisplay(ParseHostCommand(arguments.switchText.c_str()));
  if (!needsDisplay) {
    HeadlessWindowSystem windows(1, 1);
    auto saver = std::make_unique<Saver>(windows, windows, clock, file);
    return saver->host.HostMain(arguments.commandLine.c_str());
  }

  auto windows = X11WindowSystem::Open(nullptr, clock, arguments.commandLine);
  if (!windows) return NoDisplay();
  if (!windows->OffersTrueColor()) {
    std::fputs("glimmerdash: the X screen has no TrueColor visual; the saver draws only in TrueColor\n", stderr);
    return 1;
  }
  if (arguments.xscreensaver) {
    return RunUnderXScreensaver(*arguments.xscreensaver, arguments.device, *windows, clock, file);
  }
  const HostCommand command = ParseHostCommand(arguments.switchText.c_str());
  const bool withGl = Draws(command) && DrawWithGl(arguments.device, *windows, VisualSource(command, *windows));
  auto saver = std::make_unique<Saver>(*windows, *windows, clock, file, withGl ? windows.get() : nullptr);
  return saver->host.HostMain(windows->CommandLine());
}
