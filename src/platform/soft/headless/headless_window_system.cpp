/*
 * Stands in for a window system with a single in-memory screen and no input: the message loop is
 * told to quit at once with the last posted code, and message boxes are printed to stderr, counted
 * and answered with OK.
 */
#include "platform/soft/headless/headless_window_system.h"

#include <cstdio>

#include "platform/messages.h"

HeadlessWindowSystem::HeadlessWindowSystem(std::int32_t width, std::int32_t height) : screen_(width, height) {}

PixelSurface* HeadlessWindowSystem::SurfaceOf(WindowHandle window) {
  // Both kNoWindow and the one window share the screen; any other handle gets null.
  return window == kNoWindow || window == kWindow ? &screen_ : nullptr;
}

bool HeadlessWindowSystem::GetClientRect(WindowHandle window, WindowRect& rect) {
  if (window != kWindow) return false;
  rect = {0, 0, screen_.width, screen_.height};
  return true;
}

bool HeadlessWindowSystem::GetMessage(Message& message) {
  // Nothing ever arrives: the loop ends with the quit message at once.
  message = {kNoWindow, msg::kQuit, static_cast<std::uintptr_t>(quitCode_), 0};
  return false;
}

void HeadlessWindowSystem::PostQuitMessage(std::int32_t exitCode) { quitCode_ = exitCode; }

std::int32_t HeadlessWindowSystem::MessageBox(WindowHandle, std::string_view text, std::string_view title,
                                              std::uint32_t) {
  ++messageBoxes_;
  // A string_view need not end in a null character, so the lengths are passed as precisions.
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(), static_cast<int>(text.size()),
               text.data());
  return static_cast<std::int32_t>(msg::kIdOk);
}
