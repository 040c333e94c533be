#pragma once
#include <X11/X.h>

#include <algorithm>
#include <cstdint>

// What the server sends a window of ours: input, focus, exposure, its size
// and whether other windows cover it whole.
constexpr long kSaverEvents = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                              FocusChangeMask | ExposureMask | StructureNotifyMask | VisibilityChangeMask;

// X refuses windows of no width or height.
inline unsigned int Extent(std::int32_t size) { return static_cast<unsigned int>(std::max(size, 1)); }
