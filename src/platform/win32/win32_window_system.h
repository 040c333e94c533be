/*
 * Carries window, message, timer and dialog calls to Win32, turning integer handles into Win32
 * ones and string views into null-terminated copies. Objects hold no fields: the class table and
 * the fault handler are process-wide, shared by every instance. Messages return through one common
 * window procedure that finds the registered WindowProcedure by class atom, so a class must be
 * registered before its windows are created.
 */
#pragma once
#include "platform/window_system.h"

// The window system on the real Win32 window manager and dialog manager.
// Class names and titles are ASCII and go to the A functions; message boxes
// show their UTF-8 texts through the W functions.
class Win32WindowSystem final : public WindowSystem {
 public:
  const char* CommandLine() override;
  const char* CharNext(const char* position) override;
  ModuleHandle OwnModule() override;

  bool IsWindow(WindowHandle window) override;
  WindowHandle GetForegroundWindow() override;
  void SetForegroundWindow(WindowHandle window) override;
  WindowHandle GetParent(WindowHandle window) override;
  WindowHandle FindWindow(std::string_view className, std::string_view title) override;
  // With a 1920x1080 primary monitor, a top-level window covering 3840x1080 from the origin
  // answers 0, 0, 1920, 1080; a child window keeps its own rectangle.
  bool GetClientRect(WindowHandle window, WindowRect& rect) override;
  std::int32_t DpiForWindow(WindowHandle window) override;
  void InvalidateRect(WindowHandle window) override;
  WindowRect ScreenRect() override;
  std::uintptr_t LoadIcon(ModuleHandle module, std::uint32_t resource) override;
  std::uintptr_t BlackBrush() override;
  // False once all eight table slots are taken or Win32 refuses the class; slots are not freed,
  // and the procedure must outlive the class's windows.
  bool RegisterClass(const WindowClass& windowClass) override;
  WindowHandle CreateWindowEx(const WindowCreation& creation) override;
  std::uint32_t RegisterWindowMessage(std::string_view name) override;
  void SetCursorNone() override;

  bool GetMessage(Message& message) override;
  void TranslateMessage(const Message& message) override;
  // Message carries no time or cursor position, so both are filled in afresh here.
  std::intptr_t DispatchMessage(const Message& message) override;
  bool PeekMessage(Message& message, WindowHandle window, std::uint32_t first, std::uint32_t last,
                   std::uint32_t flags) override;
  void PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  std::intptr_t SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) override;
  void PostQuitMessage(std::int32_t exitCode) override;
  std::intptr_t DefWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) override;

  bool SetTimer(WindowHandle window, std::uint32_t id, std::uint32_t periodMs) override;
  void KillTimer(WindowHandle window, std::uint32_t id) override;
  // The 1 ms timer ticks at its period; the frame driver sleeps between its ticks.
  bool WaitsUntilTimersAreDue() override { return false; }
  void HoldTimerUntil(WindowHandle, std::uint32_t, std::uint32_t) override {}

  std::int32_t MessageBox(WindowHandle owner, std::string_view text, std::string_view title,
                          std::uint32_t flags) override;
  // Messages arriving before WM_INITDIALOG find no procedure stored yet and get FALSE.
  std::intptr_t DialogBoxParam(ModuleHandle module, std::uint32_t templateId, WindowHandle parent,
                               DialogProcedure& procedure) override;
  void EndDialog(WindowHandle dialog, std::intptr_t result) override;

  // Guards must not nest, as an inner one clears the shared handler on return.
  std::int32_t RunGuarded(const std::function<std::int32_t()>& body, const std::function<void()>& onFault) override;
};
