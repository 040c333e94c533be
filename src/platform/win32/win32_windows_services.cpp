/*
 * Reaches Windows services that may be absent: libraries are loaded by name, their functions
 * looked up, and the addresses called through the matching Call method. The order is LoadLibrary
 * or GetLoadedModule, then GetProcAddress, then the call, with FreeLibrary last for a loaded
 * library. The registry methods work under HKEY_CURRENT_USER and hand back Win32's own result
 * codes, where 0 is success.
 */
#include "platform/win32/win32_windows_services.h"

#include <string>

#include "platform/win32/win32_api.h"
#include "platform/win32/win32_handles.h"

namespace {

using PwdChangePasswordFn = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);
using VerifyScreenSavePwdFn = BOOL(WINAPI*)(HWND);
using ImmAssociateContextFn = HANDLE(WINAPI*)(HWND, HANDLE);

// The cast checks nothing: Function must match the export's real parameters and calling
// convention, and a null address must be ruled out before the call.
template <typename Function>
Function As(ProcAddress address) {
  return reinterpret_cast<Function>(address);
}

}  // namespace

bool Win32WindowsServices::GetPlatformId(std::uint32_t& platformId) {
  OSVERSIONINFOA info{};
  // Win32 reads the size to tell which version of the structure it was given, so it must be set
  // before the call.
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return false;
  platformId = info.dwPlatformId;
  return true;
}

// Only the system folder's library of that name: a bare name would also find
// one planted in the current folder, beside a settings file.
ModuleHandle Win32WindowsServices::LoadLibrary(std::string_view name) {
  std::wstring path(MAX_PATH, L'\0');
  UINT length = GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
  // A buffer that is too small yields the needed size including the null, a fitting one the length
  // without it. With 260 characters and a path of 299, the first call returns 300, the buffer
  // grows to 300 and the second call returns 299.
  if (length >= path.size()) {
    path.resize(length);
    length = GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
  }
  if (length == 0 || length >= path.size()) return 0;
  path.resize(length);
  path += L'\\';
  path.append(name.begin(), name.end());  // the names are ASCII
  // Its own dependencies are then looked for in the system folder first too.
  return FromModule(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

ModuleHandle Win32WindowsServices::GetLoadedModule(std::string_view name) {
  const std::string text(name);
  // Adds no reference to the module, so this handle must not be passed to FreeLibrary.
  return FromModule(GetModuleHandleA(text.c_str()));
}

ProcAddress Win32WindowsServices::GetProcAddress(ModuleHandle module, std::string_view name) {
  const std::string text(name);
  return reinterpret_cast<ProcAddress>(::GetProcAddress(ToModule(module), text.c_str()));
}

void Win32WindowsServices::FreeLibrary(ModuleHandle module) { ::FreeLibrary(ToModule(module)); }

void Win32WindowsServices::CallPwdChangePassword(ProcAddress function, std::string_view provider,
                                                 WindowHandle parent) {
  const std::string text(provider);
  As<PwdChangePasswordFn>(function)(text.c_str(), ToHwnd(parent), 0, nullptr);
}

std::int32_t Win32WindowsServices::CallVerifyScreenSavePwd(ProcAddress function, WindowHandle window) {
  return As<VerifyScreenSavePwdFn>(function)(ToHwnd(window));
}

InputContext Win32WindowsServices::CallImmAssociateContext(ProcAddress function, WindowHandle window,
                                                           InputContext context) {
  return reinterpret_cast<InputContext>(
      As<ImmAssociateContextFn>(function)(ToHwnd(window), reinterpret_cast<HANDLE>(context)));
}

std::int32_t Win32WindowsServices::RegOpenKey(std::string_view path, RegistryKey& key) {
  const std::string text(path);
  HKEY opened = nullptr;
  const LONG result = RegOpenKeyA(HKEY_CURRENT_USER, text.c_str(), &opened);
  key = reinterpret_cast<RegistryKey>(opened);
  return result;
}

std::int32_t Win32WindowsServices::RegQueryValue(RegistryKey key, std::string_view name, std::uint8_t* data,
                                                 std::uint32_t& size) {
  const std::string text(name);
  // On entry size is the buffer's capacity in bytes; afterwards it is the size of the value, which
  // can exceed the capacity when the result is ERROR_MORE_DATA.
  DWORD length = size;
  const LONG result = RegQueryValueExA(reinterpret_cast<HKEY>(key), text.c_str(), nullptr, nullptr, data, &length);
  size = length;
  return result;
}

void Win32WindowsServices::RegCloseKey(RegistryKey key) { ::RegCloseKey(reinterpret_cast<HKEY>(key)); }

void Win32WindowsServices::SetScreenSaverRunning(bool on) {
  UINT scratch = 0;
  // The state goes in the second argument; whatever is put in scratch is dropped.
  SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, on ? 1 : 0, &scratch, 0);
}
