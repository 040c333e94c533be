#include "platform/win32/win32_monitors.h"

namespace {

using MonitorFromPointFn = HMONITOR(WINAPI*)(POINT, DWORD);
using GetMonitorInfoFn = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);
using DirectDrawEnumerateExFn = HRESULT(WINAPI*)(LPDDENUMCALLBACKEXA, LPVOID, DWORD);

template <typename Function>
Function Lookup(const char* module, const char* name) {
  HMODULE loaded = GetModuleHandleA(module);
  if (loaded == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(loaded, name)));
}

HMONITOR PrimaryMonitorHandle() {
  if (GetSystemMetrics(SM_CMONITORS) < 2) return nullptr;
  static const auto monitorFromPoint = Lookup<MonitorFromPointFn>("user32.dll", "MonitorFromPoint");
  if (monitorFromPoint == nullptr) return nullptr;
  return monitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

struct DeviceSearch {
  HMONITOR monitor;
  std::optional<GUID> device;
};

BOOL WINAPI NoteDeviceOfMonitor(GUID* device, LPSTR, LPSTR, LPVOID context, HMONITOR monitor) {
  auto* search = static_cast<DeviceSearch*>(context);
  // The default driver comes first, with no device and no monitor of its own.
  if (device == nullptr || monitor != search->monitor) return TRUE;
  search->device = *device;
  return FALSE;
}

}  // namespace

std::optional<RECT> PrimaryMonitorOfSeveral() {
  HMONITOR primary = PrimaryMonitorHandle();
  static const auto getMonitorInfo = Lookup<GetMonitorInfoFn>("user32.dll", "GetMonitorInfoA");
  if (primary == nullptr || getMonitorInfo == nullptr) return std::nullopt;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!getMonitorInfo(primary, &info)) return std::nullopt;
  return info.rcMonitor;
}

std::optional<GUID> PrimaryMonitorDirectDrawDevice() {
  HMONITOR primary = PrimaryMonitorHandle();
  const auto enumerate = Lookup<DirectDrawEnumerateExFn>("ddraw.dll", "DirectDrawEnumerateExA");
  if (primary == nullptr || enumerate == nullptr) return std::nullopt;
  DeviceSearch search{primary, std::nullopt};
  if (enumerate(NoteDeviceOfMonitor, &search, DDENUM_ATTACHEDSECONDARYDEVICES) != DD_OK) return std::nullopt;
  return search.device;
}
