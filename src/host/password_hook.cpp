/*
 * Loads and releases the system's password verifier and keeps the screen-saver-running state in
 * step with it. On systems other than Windows 9x these functions do nothing, so callers need no
 * check of their own.
 */
#include "host/password_hook.h"

#include <algorithm>
#include <array>

#include "platform/windows_services.h"

void SetSaverRunning(const SaverHost& host, WindowsServices& services, bool on) {
  if (host.onWindows9x == 1) services.SetScreenSaverRunning(on);
}

void LoadPasswordHook(SaverHost& host, WindowsServices& services) {
  if (host.onWindows9x == 0) return;
  RegistryKey key = 0;
  if (services.RegOpenKey("Control Panel\\Desktop", key) != 0) return;
  // Zeroed, so that a value shorter than 4 bytes reads the same every time.
  std::array<std::uint8_t, 4> value{};
  std::uint32_t size = value.size();
  const bool read = services.RegQueryValue(key, "ScreenSaveUsePassword", value.data(), size) == 0;
  // One non-zero byte is enough: 01 00 00 00 loads the verifier, four zero bytes do not.
  if (read && std::any_of(value.begin(), value.end(), [](std::uint8_t byte) { return byte != 0; })) {
    host.passwordModule = services.LoadLibrary("PASSWORD.CPL");
    if (host.passwordModule != 0) {
      host.verifyPasswordFn = services.GetProcAddress(host.passwordModule, "VerifyScreenSavePwd");
      if (host.verifyPasswordFn != 0) {
        SetSaverRunning(host, services, true);
      } else {
        // verifyPasswordFn is 0 here, so this frees the library and leaves the running state
        // alone, which was not yet switched on.
        UnloadPasswordHook(host, services);
      }
    }
  }
  services.RegCloseKey(key);
}

void UnloadPasswordHook(SaverHost& host, WindowsServices& services) {
  // Makes a second call, or one after a preview that loaded nothing, harmless.
  if (host.onWindows9x == 0 || host.passwordModule == 0) return;
  services.FreeLibrary(host.passwordModule);
  host.passwordModule = 0;
  if (host.verifyPasswordFn != 0) {
    host.verifyPasswordFn = 0;
    SetSaverRunning(host, services, false);
  }
}
