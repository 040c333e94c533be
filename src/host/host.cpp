/*
 * Wires the window procedures into a chain and runs the process from its command line to its exit
 * code. Messages enter at saverWindowProc_, go on to sceneWindowProc_ and end at
 * defaultSaverProc_, with state_ shared by the first and the last.
 */
#include "host/host.h"

#include "host/password_hook.h"
#include "host/switch_text.h"
#include "platform/messages.h"

// Each procedure keeps a reference to the next one, so the members are declared, and thus built,
// from the end of the chain to its start.
Host::Host(HostParts parts)
    : parts_(parts),
      defaultSaverProc_(state_, parts.windows, parts.services, parts.clock),
      sceneWindowProc_({parts.windows, parts.clock, parts.renderer, parts.scene, parts.settings, parts.storage},
                       defaultSaverProc_),
      saverWindowProc_(state_, parts.windows, parts.services, parts.clock, sceneWindowProc_) {}

std::int32_t Host::HostMain(const char* commandLine) {
  WindowSystem& windows = parts_.windows;
  WindowsServices& services = parts_.services;
  const char* switchText = FindSwitchText(commandLine, windows);
  state_.moduleInstance = windows.OwnModule();
  std::uint32_t platformId = 0;
  // Settled before the guarded run, since both the modes and the crash handler read it. A failed
  // query counts as not Windows 9x.
  state_.onWindows9x = services.GetPlatformId(platformId) && platformId == msg::kVerPlatformWin32Windows ? 1 : 0;
  return windows.RunGuarded([&] { return RunHostCommand(ParseHostCommand(switchText)); },
                            // A crash must not leave the system believing a saver still runs.
                            [&] { SetSaverRunning(state_, services, false); });
}
