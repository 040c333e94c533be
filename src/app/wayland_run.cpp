#include "app/wayland_run.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/appended_settings_storage.h"
#include "app/linux_choices.h"
#include "app/linux_saver.h"
#include "platform/gl/egl_wayland_target.h"
#include "platform/linux_windows/frame_rate_line.h"
#include "platform/lock/key_translator.h"
#include "platform/lock/lock_controller.h"
#include "platform/lock/lock_handover.h"
#include "platform/lock/lock_keyboard.h"
#include "platform/lock/locked_secret.h"
#include "platform/lock/pam_authenticator.h"
#include "platform/soft/canvas/text.h"
#include "platform/wayland/wayland_window_system.h"

namespace {

// /etc/pam.d/glimmerdash, which the package installs.
constexpr const char* kPamService = "glimmerdash";

// OpenGL where asked for, or by default where the renderer is a hardware one.
std::unique_ptr<GlTarget> GlTargetFor(DeviceChoice choice, WaylandWindowSystem& windows) {
  if (!ChoosesGl(choice, [&](std::string& failure) { return ProbeEglWaylandRenderer(windows, failure); })) {
    return nullptr;
  }
  return std::make_unique<EglWaylandTarget>(windows);
}

// The session locked with the scene, until PAM accepts the user's password.
int RunLocked(const LinuxArguments& arguments, WaylandWindowSystem& windows, Clock& clock, SettingsStorage& file,
              const SoftDeviceOptions& soft) {
  if (!windows.HasSessionLock()) {
    std::fputs("glimmerdash: the Wayland compositor offers no session lock (ext-session-lock-v1), which --lock needs\n",
               stderr);
    return 1;
  }
  // Before the password's memory is made: a child has none of its parent's locked pages.
  LockHandover handover = LockHandover::Fork();
  const std::string user = PamAuthenticator::ProcessUser();
  const auto typed = LockedSecret::Make();
  if (user.empty() || !typed) {
    std::fputs("glimmerdash: --lock cannot tell whose password ends it, or has no memory for one\n", stderr);
    return 1;
  }
  if (!typed->Locked()) {
    // Still a lock: refusing to lock for want of mlock would leave the session open instead.
    std::fputs("glimmerdash: the password's memory could not be locked into RAM (RLIMIT_MEMLOCK): it may reach swap\n",
               stderr);
  }
  PamAuthenticator pam(kPamService, user);
  KeyTranslator keys(KeyTranslator::EnvironmentLocale());
  LockController controller(*typed, pam);
  LockKeyboard keyboard(keys, controller);
  if (!windows.LockSession(keyboard, controller)) {
    std::fputs("glimmerdash: the Wayland compositor refused to lock the session (is it locked already?)\n", stderr);
    return 1;
  }
  handover.Locked();
  auto saver = std::make_unique<LinuxSaver>(windows, windows, clock, file, soft, GlTargetFor(arguments.device, windows));
  return saver->Reported(saver->host.RunHostCommand(HostCommand{HostCommandKind::RunFullScreen, 0}));
}

}  // namespace

int RunOnWayland(const LinuxArguments& arguments, const HostCommand& command, WaylandWindowSystem& windows,
                 Clock& clock, SettingsStorage& file) {
  const SoftDeviceOptions soft{.threads = arguments.threads};
  if (arguments.lock) return RunLocked(arguments, windows, clock, file, soft);
  if (arguments.wallpaper) {
    if (!windows.HasLayerShell()) {
      std::fputs("glimmerdash: the Wayland compositor has no layer shell, which --wallpaper draws on\n", stderr);
      return 1;
    }
    windows.DrawAsWallpaper();
    auto saver =
        std::make_unique<LinuxSaver>(windows, windows, clock, file, soft, GlTargetFor(arguments.device, windows));
    return saver->Reported(saver->host.RunHostCommand(HostCommand{HostCommandKind::RunFullScreen, 0}));
  }
  if (arguments.xscreensaver) {
    // The hack's own window: it ends when closed.
    const XScreensaverRun& run = *arguments.xscreensaver;
    // The compositor places windows: -geometry's size is a wish, its place none.
    const WindowHandle frame = windows.CreateFrameWindow(static_cast<std::int32_t>(run.newWindow.width),
                                                         static_cast<std::int32_t>(run.newWindow.height), "GlimmerDash");
    AppendedSettingsStorage storage(file, run.settingLines);
    auto saver =
        std::make_unique<LinuxSaver>(windows, windows, clock, storage, soft, GlTargetFor(arguments.device, windows));
    return saver->RunInWindow(frame, clock, run.showFrameRate,
                               [&windows](FrameRateLine* line) { windows.ShowFrameRate(line); });
  }
  // Only the modes that draw take the device.
  auto saver = std::make_unique<LinuxSaver>(windows, windows, clock, file, soft,
                                            Draws(command) ? GlTargetFor(arguments.device, windows) : nullptr);
  return saver->Reported(saver->host.HostMain(windows.CommandLine()));
}
