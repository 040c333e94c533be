/*
 * Stands in for a windowing system by answering calls with fixed values or doing nothing, so code
 * written against WindowSystem can run and draw without a display. What it keeps is one pixel
 * buffer, a quit code and a count of message boxes. Drawing code asks for the window's surface and
 * writes into that buffer, and an owner reads the result back through Screen(). Requests for new
 * windows, timers or dialogs are refused through their return values, so callers have to cope with
 * refusal.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/soft/surface/pixel_surface.h"
#include "platform/soft/surface/window_surfaces.h"
#include "platform/window_system.h"

// A machine without a display or input: a screen held in memory and one
// window that covers it from its top left corner. There are no messages to
// wait for, no timers or dialogs; message boxes are written to stderr and
// answered with OK; the message loop ends at once, with the last quit code.
class HeadlessWindowSystem final : public WindowSystem, public WindowSurfaces {
 public:
  // The one handle IsWindow accepts; it exists from the start, without RegisterClass or
  // CreateWindowEx.
  static constexpr WindowHandle kWindow = 1;

  HeadlessWindowSystem(std::int32_t width, std::int32_t height);

  // A live view, not a snapshot: later drawing shows through the reference, which must not outlive
  // this object.
  const PixelSurface& Screen() const { return screen_; }
  std::int32_t MessageBoxesShown() const { return messageBoxes_; }

  // WindowSurfaces: the window and the screen are one surface.
  PixelSurface* SurfaceOf(WindowHandle window) override;
  // Nothing to present, because the pixels drawn are already the screen's.
  void SurfaceChanged(WindowHandle) override {}

  const char* CommandLine() override { return ""; }
  // Stays put on the terminator, so a scanning loop cannot step past the end. It moves by one
  // byte, so a multi-byte character takes several steps.
  const char* CharNext(const char* position) override { return *position == '\0' ? position : position + 1; }
  ModuleHandle OwnModule() override { return 0; }
  bool IsWindow(WindowHandle window) override { return window == kWindow; }
  WindowHandle GetForegroundWindow() override { return kWindow; }
  void SetForegroundWindow(WindowHandle) override {}
  WindowHandle GetParent(WindowHandle) override { return kNoWindow; }
  WindowHandle FindWindow(std::string_view, std::string_view) override { return kNoWindow; }
  bool GetClientRect(WindowHandle window, WindowRect& rect) override;
  // 96 is the density Windows treats as 100% scaling.
  std::int32_t DpiForWindow(WindowHandle) override { return 96; }
  void InvalidateRect(WindowHandle) override {}
  WindowRect ScreenRect() override { return {0, 0, screen_.width, screen_.height}; }
  std::uintptr_t LoadIcon(ModuleHandle, std::uint32_t) override { return 0; }
  std::uintptr_t BlackBrush() override { return 0; }
  bool RegisterClass(const WindowClass&) override { return false; }
  WindowHandle CreateWindowEx(const WindowCreation&) override { return kNoWindow; }
  std::uint32_t RegisterWindowMessage(std::string_view) override { return 0; }
  void SetCursorNone() override {}
  bool GetMessage(Message& message) override;
  void TranslateMessage(const Message&) override {}
  std::intptr_t DispatchMessage(const Message&) override { return 0; }
  // The message is left untouched, so a caller must not read it after false.
  bool PeekMessage(Message&, WindowHandle, std::uint32_t, std::uint32_t, std::uint32_t) override { return false; }
  void PostMessage(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override {}
  std::intptr_t SendMessage(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override { return 0; }
  void PostQuitMessage(std::int32_t exitCode) override;
  std::intptr_t DefWindowProc(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override { return 0; }
  bool SetTimer(WindowHandle, std::uint32_t, std::uint32_t) override { return false; }
  void KillTimer(WindowHandle, std::uint32_t) override {}
  bool WaitsUntilTimersAreDue() override { return false; }
  void HoldTimerUntil(WindowHandle, std::uint32_t, std::uint32_t) override {}
  std::int32_t MessageBox(WindowHandle owner, std::string_view text, std::string_view title,
                          std::uint32_t flags) override;
  // Win32's own failure value for this call; the dialog procedure is never run.
  std::intptr_t DialogBoxParam(ModuleHandle, std::uint32_t, WindowHandle, DialogProcedure&) override { return -1; }
  void EndDialog(WindowHandle, std::intptr_t) override {}
  // No guard is set up: the second function is never called, and an exception thrown by the body
  // goes on to the caller.
  std::int32_t RunGuarded(const std::function<std::int32_t()>& body, const std::function<void()>&) override {
    return body();
  }

 private:
  PixelSurface screen_;
  std::int32_t quitCode_ = 0;
  std::int32_t messageBoxes_ = 0;
};
