#pragma once
#include <cstdint>

struct _XDisplay;

// The desktop's dpi as X clients learn it: the resource Xft.dpi in the
// server's resource manager string (desktops set 192 at 200 %), rounded to a
// whole number and held within 96 to 480; 96 where it is missing or not a
// positive number.
std::int32_t ResourceDpi(_XDisplay* display);
// The same, from a resource manager string (nullptr for none).
std::int32_t DpiFromResources(const char* resources);
