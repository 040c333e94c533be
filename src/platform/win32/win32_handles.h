/*
 * Casts handles between Win32's pointer types and the interfaces' integers; the value is kept, so
 * a null handle becomes 0 and back.
 */
#pragma once
#include "platform/win32/win32_api.h"
#include "platform/window_handle.h"

// The interfaces carry Win32's handles as numbers.
inline HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
inline WindowHandle FromHwnd(HWND window) { return reinterpret_cast<WindowHandle>(window); }
inline HMODULE ToModule(ModuleHandle module) { return reinterpret_cast<HMODULE>(module); }
inline ModuleHandle FromModule(HMODULE module) { return reinterpret_cast<ModuleHandle>(module); }
