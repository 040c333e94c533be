#pragma once
#include <cstdint>

#include "host/default_saver_proc.h"
#include "host/host_command.h"
#include "host/saver_host.h"
#include "host/saver_window_proc.h"
#include "host/scene_window.h"
#include "platform/clock.h"
#include "platform/window_system.h"
#include "platform/windows_services.h"

// Everything the host works with; the program's entry point composes it.
struct HostParts {
  WindowSystem& windows;
  WindowsServices& services;
  Clock& clock;
  DialogProcedure& panel;  // the settings panel's dialog procedure
  SceneRenderer& renderer;
  Scene& scene;
  Settings& settings;
  SettingsStorage& storage;
};

// The screen-saver host: reads the switch, runs the one mode it names and
// gives that mode's exit code. One per process.
class Host {
 public:
  static constexpr std::uint32_t kPanelTemplate = 2003;
  static constexpr std::uint32_t kClassIcon = 100;
  // The saver's exit code when its render device could not start: its
  // message box has been shown, and whoever started it must not read success.
  static constexpr std::int32_t kDeviceFailedExitCode = 1;

  explicit Host(HostParts parts);
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The entry point's work between taking the raw command line and ending
  // the process with the result.
  std::int32_t HostMain(const char* commandLine);

  std::int32_t RunHostCommand(const HostCommand& command);
  std::intptr_t ShowSettingsPanel(WindowHandle parent);
  void ChangeSaverPassword(WindowHandle parent);
  std::int32_t RunSaver(WindowHandle parent);

  SaverHost& state() { return state_; }
  WindowProcedure& saverWindowProc() { return saverWindowProc_; }

 private:
  // The given window when it exists, else the foreground window.
  WindowHandle ParentOrForeground(std::uint32_t windowNumber);

  HostParts parts_;
  SaverHost state_;
  DefaultSaverProc defaultSaverProc_;
  SceneWindowProc sceneWindowProc_;
  SaverWindowProc saverWindowProc_;
};

// The settings panel's hook for window classes of its own; it has none.
std::int32_t RegisterPanelClasses(ModuleHandle moduleInstance);
