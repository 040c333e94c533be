/*
 * Carries out the parsed command: it shows the settings panel, changes the password or hands over
 * to RunSaver. The result becomes the process's exit code, with -1 for a command that is rejected
 * or cannot run here.
 */
#include "host/host.h"

std::int32_t RegisterPanelClasses(ModuleHandle) { return 1; }

WindowHandle Host::ParentOrForeground(std::uint32_t windowNumber) {
  if (windowNumber != 0 && parts_.windows.IsWindow(windowNumber)) return windowNumber;
  return parts_.windows.GetForegroundWindow();
}

std::int32_t Host::RunHostCommand(const HostCommand& command) {
  switch (command.kind) {
    case HostCommandKind::ShowPanelDetached:
      return static_cast<std::int32_t>(ShowSettingsPanel(kNoWindow));
    case HostCommandKind::ShowPanel:
      return static_cast<std::int32_t>(ShowSettingsPanel(ParentOrForeground(command.windowNumber)));
    case HostCommandKind::ChangePassword:
      // The password change is offered on Windows 9x alone; elsewhere the switch counts as a
      // failure.
      if (state_.onWindows9x == 0) return -1;
      ChangeSaverPassword(ParentOrForeground(command.windowNumber));
      return 0;
    case HostCommandKind::RunInWindow:
      // Unlike the panel, a preview has no fallback window: with a missing or dead parent it would
      // have nowhere to draw.
      if (command.windowNumber == 0 || !parts_.windows.IsWindow(command.windowNumber)) return -1;
      return RunSaver(command.windowNumber);
    case HostCommandKind::RunFullScreen:
      return RunSaver(kNoWindow);
    case HostCommandKind::Reject:
      break;
  }
  return -1;
}

std::intptr_t Host::ShowSettingsPanel(WindowHandle parent) {
  RegisterPanelClasses(state_.moduleInstance);
  return parts_.windows.DialogBoxParam(state_.moduleInstance, kPanelTemplate, parent, parts_.panel);
}

// Without the library or its export this returns quietly, and RunHostCommand still reports 0.
void Host::ChangeSaverPassword(WindowHandle parent) {
  WindowsServices& services = parts_.services;
  const ModuleHandle library = services.LoadLibrary("MPR.DLL");
  if (library == 0) return;
  const ProcAddress change = services.GetProcAddress(library, "PwdChangePasswordA");
  if (change != 0) services.CallPwdChangePassword(change, "SCRSAVE", parent);
  // Freed only after the call, because the procedure address is valid just while the library is
  // loaded.
  services.FreeLibrary(library);
}
