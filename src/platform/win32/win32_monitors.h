#pragma once
#include <optional>

#include "platform/win32/win32_api.h"

// The monitors of a system that has several. The multiple-monitor functions
// are looked up in user32.dll and ddraw.dll at run time: systems older than
// them have one monitor, and there every answer here is none.

// The primary monitor's rectangle on the screen (its top left corner is the
// screen's origin) when the system has more than one monitor.
std::optional<RECT> PrimaryMonitorOfSeveral();

// The DirectDraw device whose monitor is the primary one, when the system has
// more than one monitor and DirectDraw names such a device.
std::optional<GUID> PrimaryMonitorDirectDrawDevice();
