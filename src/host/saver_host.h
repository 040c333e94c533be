#pragma once
#include <cstdint>

#include "platform/window_handle.h"
#include "platform/windows_services.h"

// The host's process-wide state: the mode, the saver window, the close
// flags, the password hook and the detached input method.
struct SaverHost {
  static constexpr std::uint32_t kNoVerifyYet = 0xFFFFFFFF;

  ModuleHandle moduleInstance = 0;
  std::int32_t onWindows9x = 0;

  std::int32_t previewMode = 0;
  WindowHandle saverWindow = kNoWindow;
  std::int32_t closeAllowed = 0;  // never reset once granted
  std::int32_t verifyingPassword = 0;
  std::uint32_t lastVerifyTick = kNoVerifyYet;  // when the last password dialog ended
  std::uint32_t autoPlayQueryMessage = 0;
  ModuleHandle passwordModule = 0;
  ProcAddress verifyPasswordFn = 0;
  ModuleHandle imeModule = 0;
  ProcAddress associateContextFn = 0;
  InputContext savedInputContext = 0;
};
