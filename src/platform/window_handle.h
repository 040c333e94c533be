#pragma once
#include <cstdint>

// A platform window, as a number (a Win32 HWND, an X11 window id, a fake's key). 0 is none.
using WindowHandle = std::uintptr_t;
inline constexpr WindowHandle kNoWindow = 0;

// A loaded module or the program's own instance (a Win32 HMODULE). 0 is none.
using ModuleHandle = std::uintptr_t;
