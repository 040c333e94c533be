#pragma once
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/linux_windows/linux_window_system.h"

// What the cases every Linux window system passes run on: the program that
// links them opens its own window system on its display server (nullptr when
// none answers).
std::unique_ptr<LinuxWindowSystem> OpenWindowSystemUnderTest(Clock& clock, std::string commandLine);
