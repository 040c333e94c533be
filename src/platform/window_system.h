#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/no_windows_macros.h"
#include "platform/window_handle.h"

struct WindowRect {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

struct Message {
  WindowHandle window = kNoWindow;
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

class WindowProcedure {
 public:
  virtual ~WindowProcedure() = default;
  virtual std::intptr_t HandleMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                      std::intptr_t lParam) = 0;
};

// A dialog procedure returns TRUE (non-zero) for the messages it handled.
class DialogProcedure {
 public:
  virtual ~DialogProcedure() = default;
  virtual std::intptr_t HandleDialogMessage(WindowHandle dialog, std::uint32_t message, std::uintptr_t wParam,
                                            std::intptr_t lParam) = 0;
};

struct WindowClass {
  std::uint32_t style = 0;
  WindowProcedure* procedure = nullptr;
  ModuleHandle instance = 0;
  std::uintptr_t icon = 0;
  std::uintptr_t cursor = 0;
  std::uintptr_t background = 0;
  std::string_view className;
};

struct WindowCreation {
  std::uint32_t extendedStyle = 0;
  std::string_view className;
  std::string_view title;
  std::uint32_t style = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  WindowHandle parent = kNoWindow;
  ModuleHandle instance = 0;
};

// What the host, the frame driver and the settings panel ask of a window
// manager, call for call with Win32. Texts are UTF-8; each platform encodes
// them as its functions need. What only Windows has is in WindowsServices.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Process and system.
  virtual const char* CommandLine() = 0;                   // GetCommandLineA
  virtual const char* CharNext(const char* position) = 0;  // CharNextA
  virtual ModuleHandle OwnModule() = 0;                    // GetModuleHandleA(NULL)

  // Windows.
  virtual bool IsWindow(WindowHandle window) = 0;
  virtual WindowHandle GetForegroundWindow() = 0;
  virtual void SetForegroundWindow(WindowHandle window) = 0;
  virtual WindowHandle GetParent(WindowHandle window) = 0;
  virtual WindowHandle FindWindow(std::string_view className, std::string_view title) = 0;
  virtual bool GetClientRect(WindowHandle window, WindowRect& rect) = 0;
  // GetDpiForWindow; where the system has none, the screen's LOGPIXELSY.
  virtual std::int32_t DpiForWindow(WindowHandle window) = 0;
  virtual void InvalidateRect(WindowHandle window) = 0;  // the whole client area, background left alone
  virtual WindowRect ScreenRect() = 0;  // GetDC(NULL), GetClipBox, ReleaseDC
  virtual std::uintptr_t LoadIcon(ModuleHandle module, std::uint32_t resource) = 0;
  virtual std::uintptr_t BlackBrush() = 0;  // GetStockObject(BLACK_BRUSH)
  virtual bool RegisterClass(const WindowClass& windowClass) = 0;
  // Runs WM_CREATE through the class's procedure before it returns.
  virtual WindowHandle CreateWindowEx(const WindowCreation& creation) = 0;
  virtual std::uint32_t RegisterWindowMessage(std::string_view name) = 0;
  virtual void SetCursorNone() = 0;  // SetCursor(NULL)

  // Messages. As on Win32: posted messages come before the quit message and
  // the quit message before timer messages; a message for a destroyed window
  // is dropped; SendMessage calls the window's procedure at once.
  virtual bool GetMessage(Message& message) = 0;  // false at the quit message, whose code is in wParam
  virtual void TranslateMessage(const Message& message) = 0;
  virtual std::intptr_t DispatchMessage(const Message& message) = 0;
  virtual bool PeekMessage(Message& message, WindowHandle window, std::uint32_t first, std::uint32_t last,
                           std::uint32_t flags) = 0;
  virtual void PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) = 0;
  virtual std::intptr_t SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam) = 0;
  virtual void PostQuitMessage(std::int32_t exitCode) = 0;
  // For WM_CLOSE it destroys the window: WM_DESTROY through the window's
  // procedure, then its timers are gone.
  virtual std::intptr_t DefWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                      std::intptr_t lParam) = 0;

  // Timer (WM_TIMER to the window).
  virtual bool SetTimer(WindowHandle window, std::uint32_t id, std::uint32_t periodMs) = 0;
  virtual void KillTimer(WindowHandle window, std::uint32_t id) = 0;
  // Whether the thread sleeps in the window system until a timer is due, as
  // on Linux, rather than taking a message each period, as on Win32: then a
  // held timer sends nothing before its tick, and a sleep to yield between
  // ticks would only wake the thread once more.
  virtual bool WaitsUntilTimersAreDue() = 0;
  // The timer's next message is of no use before `tick`. Only a window system
  // that waits until timers are due holds it back.
  virtual void HoldTimerUntil(WindowHandle window, std::uint32_t id, std::uint32_t tick) = 0;

  // Dialogs.
  virtual std::int32_t MessageBox(WindowHandle owner, std::string_view text, std::string_view title,
                                  std::uint32_t flags) = 0;
  // Runs the modal loop: WM_INITDIALOG (wParam 0, lParam 0) first, then the
  // dialog's messages until EndDialog; returns EndDialog's result.
  virtual std::intptr_t DialogBoxParam(ModuleHandle module, std::uint32_t templateId, WindowHandle parent,
                                       DialogProcedure& procedure) = 0;
  virtual void EndDialog(WindowHandle dialog, std::intptr_t result) = 0;

  // Runs `body` inside the fault guard; `onFault` runs when a fault escapes it
  // and the platform's filter lets the guard handle it; the result is then the
  // platform's choice.
  virtual std::int32_t RunGuarded(const std::function<std::int32_t()>& body, const std::function<void()>& onFault) = 0;
};
