/*
 * Declares the Windows implementation of WindowsServices. The class has no fields, so the caller
 * carries the handles that link its calls: a module goes from LoadLibrary to GetProcAddress and
 * the address on to a Call function, while a registry key goes from RegOpenKey through
 * RegQueryValue to RegCloseKey.
 */
#pragma once
#include "platform/windows_services.h"

// The real system version, loader, registry and system parameters.
class Win32WindowsServices final : public WindowsServices {
 public:
  bool GetPlatformId(std::uint32_t& platformId) override;

  ModuleHandle LoadLibrary(std::string_view name) override;
  ModuleHandle GetLoadedModule(std::string_view name) override;
  ProcAddress GetProcAddress(ModuleHandle module, std::string_view name) override;
  // Call addresses looked up in the module before this; they may be invalid once it is unloaded.
  void FreeLibrary(ModuleHandle module) override;
  void CallPwdChangePassword(ProcAddress function, std::string_view provider, WindowHandle parent) override;
  std::int32_t CallVerifyScreenSavePwd(ProcAddress function, WindowHandle window) override;
  InputContext CallImmAssociateContext(ProcAddress function, WindowHandle window, InputContext context) override;

  std::int32_t RegOpenKey(std::string_view path, RegistryKey& key) override;
  std::int32_t RegQueryValue(RegistryKey key, std::string_view name, std::uint8_t* data,
                             std::uint32_t& size) override;
  void RegCloseKey(RegistryKey key) override;

  void SetScreenSaverRunning(bool on) override;
};
