#include "host/password_hook.h"

#include <algorithm>
#include <array>

#include "platform/window_system.h"

void SetSaverRunning(const SaverHost& host, WindowSystem& windows, bool on) {
  if (host.onWindows9x == 1) windows.SetScreenSaverRunning(on);
}

void LoadPasswordHook(SaverHost& host, WindowSystem& windows) {
  if (host.onWindows9x == 0) return;
  RegistryKey key = 0;
  if (windows.RegOpenKey("Control Panel\\Desktop", key) != 0) return;
  // Zeroed, so that a value shorter than 4 bytes reads the same every time.
  std::array<std::uint8_t, 4> value{};
  std::uint32_t size = value.size();
  const bool read = windows.RegQueryValue(key, "ScreenSaveUsePassword", value.data(), size) == 0;
  if (read && std::any_of(value.begin(), value.end(), [](std::uint8_t byte) { return byte != 0; })) {
    host.passwordModule = windows.LoadLibrary("PASSWORD.CPL");
    if (host.passwordModule != 0) {
      host.verifyPasswordFn = windows.GetProcAddress(host.passwordModule, "VerifyScreenSavePwd");
      if (host.verifyPasswordFn != 0) {
        SetSaverRunning(host, windows, true);
      } else {
        UnloadPasswordHook(host, windows);
      }
    }
  }
  windows.RegCloseKey(key);
}

void UnloadPasswordHook(SaverHost& host, WindowSystem& windows) {
  if (host.onWindows9x == 0 || host.passwordModule == 0) return;
  windows.FreeLibrary(host.passwordModule);
  host.passwordModule = 0;
  if (host.verifyPasswordFn != 0) {
    host.verifyPasswordFn = 0;
    SetSaverRunning(host, windows, false);
  }
}
