/*
 * Runs the saver on an X display that is already open. RunOnX11 checks the screen for TrueColor,
 * then sends xscreensaver's runs to a window that must exist and be TrueColor itself, and the
 * other modes through the host's command line. Both paths settle the OpenGL question before they
 * build the saver, because its target is handed over at construction. Each failed check prints its
 * reason and gives exit code 1.
 */
#include "app/x11_run.h"

#include <cstdio>
#include <memory>

#include "app/appended_settings_storage.h"
#include "app/linux_choices.h"
#include "app/linux_saver.h"
#include "platform/gl/glx_window_target.h"
#include "platform/x11/x11_window_system.h"

namespace {

// The caller owns the window and the close rules: the saver runs as in a
// preview, drawing on the window itself, until that window is destroyed.
int RunUnderXScreensaver(const XScreensaverRun& run, const LinuxArguments& arguments, X11WindowSystem& windows,
                         Clock& clock, SettingsStorage& file) {
  const WindowHandle target = XScreensaverWindow(run, windows);
  // Tested before the visual is asked for, which only an existing window has.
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
  // Set before the saver is built, so that the window system already knows the target when drawing
  // starts.
  windows.DrawDirectlyOn(target);
  // Lays the run's own setting lines over the settings file. Declared before the saver, so it is
  // destroyed after it.
  AppendedSettingsStorage storage(file, run.settingLines);
  // The choice is made for this very window, whose visual the saver cannot change.
  const bool withGl = DrawWithGl(arguments.device, windows, target);
  auto saver = std::make_unique<LinuxSaver>(windows, windows, clock, storage,
                                            SoftDeviceOptions{.threads = arguments.threads},
                                            withGl ? std::make_unique<GlxWindowTarget>(windows) : nullptr);
  // The callback holds `windows` by reference, which the caller keeps alive beyond this call.
  return saver->RunInWindow(target, clock, run.showFrameRate,
                             [&windows](FrameRateLine* line) { windows.ShowFrameRate(line); });
}

}  // namespace

int RunOnX11(const LinuxArguments& arguments, const HostCommand& command, X11WindowSystem& windows, Clock& clock,
             SettingsStorage& file) {
  // Applies to every mode, the settings panel included, since it comes before the command is
  // looked at.
  if (!windows.OffersTrueColor()) {
    std::fputs("glimmerdash: the X screen has no TrueColor visual; the saver draws only in TrueColor\n", stderr);
    return 1;
  }
  if (arguments.xscreensaver) return RunUnderXScreensaver(*arguments.xscreensaver, arguments, windows, clock, file);
  // Draws comes first, so a mode that draws nothing neither looks for a visual nor tries OpenGL.
  const bool withGl = Draws(command) && DrawWithGl(arguments.device, windows, VisualSource(command, windows));
  // Without OpenGL the target is null, and the saver has only the software device's options.
  auto saver = std::make_unique<LinuxSaver>(windows, windows, clock, file,
                                            SoftDeviceOptions{.threads = arguments.threads},
                                            withGl ? std::make_unique<GlxWindowTarget>(windows) : nullptr);
  return saver->Reported(saver->host.HostMain(windows.CommandLine()));
}
