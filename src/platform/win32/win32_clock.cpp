/*
 * Reads the system's millisecond counter, which wraps to zero after about 49.7 days, and suspends
 * the calling thread.
 */
#include "platform/win32/win32_clock.h"

#include "platform/win32/win32_api.h"

std::uint32_t Win32Clock::TickCount() { return GetTickCount(); }

// Without the :: this would call itself forever.
void Win32Clock::Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }
