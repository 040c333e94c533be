#pragma once
#include <optional>

#include "platform/window_system.h"

struct _XDisplay;

// The primary monitor on the screen (RandR's primary, or its first monitor
// where none is primary), when the screen shows more than one; none on a
// screen of one monitor or a server without RandR 1.5.
std::optional<WindowRect> PrimaryMonitorOfSeveral(_XDisplay* display);
