#pragma once
#include "platform/windows_services.h"

// Where there is no Windows: the system reports the NT family, which has no
// screen-saver-running state and no password providers, and looking anything
// up finds nothing, so every feature that needs one stays off.
class AbsentWindowsServices final : public WindowsServices {
 public:
  bool GetPlatformId(std::uint32_t& platformId) override;
  ModuleHandle LoadLibrary(std::string_view) override { return 0; }
  ModuleHandle GetLoadedModule(std::string_view) override { return 0; }
  ProcAddress GetProcAddress(ModuleHandle, std::string_view) override { return 0; }
  void FreeLibrary(ModuleHandle) override {}
  void CallPwdChangePassword(ProcAddress, std::string_view, WindowHandle) override {}
  std::int32_t CallVerifyScreenSavePwd(ProcAddress, WindowHandle) override { return 0; }
  InputContext CallImmAssociateContext(ProcAddress, WindowHandle, InputContext) override { return 0; }
  std::int32_t RegOpenKey(std::string_view, RegistryKey& key) override;
  std::int32_t RegQueryValue(RegistryKey, std::string_view, std::uint8_t*, std::uint32_t& size) override;
  void RegCloseKey(RegistryKey) override {}
  void SetScreenSaverRunning(bool) override {}
};
