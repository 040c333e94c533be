#pragma once
#include <cstdint>
#include <string_view>

#include "platform/no_windows_macros.h"
#include "platform/window_handle.h"

using ProcAddress = std::uintptr_t;   // 0 is none
using RegistryKey = std::uintptr_t;
using InputContext = std::uintptr_t;  // 0 is none

// What the host asks of Windows alone, call for call: the system family,
// libraries looked up at run time and calls through their functions, the
// registry, and the Windows 95/98 family's screen-saver-running state.
// Elsewhere AbsentWindowsServices answers: the NT family, and nothing found.
class WindowsServices {
 public:
  virtual ~WindowsServices() = default;

  // GetVersionExA: false when the call fails, else the platform id.
  virtual bool GetPlatformId(std::uint32_t& platformId) = 0;

  // Libraries looked up at run time.
  virtual ModuleHandle LoadLibrary(std::string_view name) = 0;
  virtual ModuleHandle GetLoadedModule(std::string_view name) = 0;  // GetModuleHandleA(name); never loads
  virtual ProcAddress GetProcAddress(ModuleHandle module, std::string_view name) = 0;
  virtual void FreeLibrary(ModuleHandle module) = 0;
  // Calls through looked-up functions.
  virtual void CallPwdChangePassword(ProcAddress function, std::string_view provider, WindowHandle parent) = 0;
  virtual std::int32_t CallVerifyScreenSavePwd(ProcAddress function, WindowHandle window) = 0;
  virtual InputContext CallImmAssociateContext(ProcAddress function, WindowHandle window, InputContext context) = 0;

  // Registry, HKEY_CURRENT_USER.
  virtual std::int32_t RegOpenKey(std::string_view path, RegistryKey& key) = 0;
  // Reads up to `size` bytes; 0 on success.
  virtual std::int32_t RegQueryValue(RegistryKey key, std::string_view name, std::uint8_t* data,
                                     std::uint32_t& size) = 0;
  virtual void RegCloseKey(RegistryKey key) = 0;

  // SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, on, scratch, 0).
  virtual void SetScreenSaverRunning(bool on) = 0;
};
