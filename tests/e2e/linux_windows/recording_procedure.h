#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/messages.h"
#include "platform/window_system.h"

// What the window-system tests against a real display server share: the
// saver's class with a procedure that records what reaches it, and a loop
// bounded by a watchdog.

struct Seen {
  std::uint32_t message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};

// Records every message; `onMessage` may act on one. WM_DESTROY posts the quit message.
class RecordingProcedure final : public WindowProcedure {
 public:
  explicit RecordingProcedure(WindowSystem& windows) : windows_(windows) {}
  std::vector<Seen> seen;
  std::function<void(WindowHandle, std::uint32_t)> onMessage;

  std::intptr_t HandleMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) override {
    seen.push_back({message, wParam, lParam});
    if (onMessage) onMessage(window, message);
    if (message == msg::kDestroy) windows_.PostQuitMessage(0);
    return windows_.DefWindowProc(window, message, wParam, lParam);
  }

  int Count(std::uint32_t message) const {
    int count = 0;
    for (const auto& s : seen) count += s.message == message;
    return count;
  }

 private:
  WindowSystem& windows_;
};

// The saver window's class as the host registers it, with `procedure`.
inline WindowClass SaverClass(WindowSystem& windows, WindowProcedure& procedure) {
  WindowClass windowClass;
  windowClass.style = msg::kCsDblClks;
  windowClass.procedure = &procedure;
  windowClass.background = windows.BlackBrush();
  windowClass.className = "WindowsScreenSaverClass";
  return windowClass;
}

inline constexpr std::uint32_t kWatchdogTimer = 99;
inline constexpr std::uint32_t kWatchdogMs = 5000;

// Runs the loop until the quit message; false when the watchdog fired first.
inline bool RunUntilQuit(WindowSystem& windows, WindowHandle watchdogWindow) {
  windows.SetTimer(watchdogWindow, kWatchdogTimer, kWatchdogMs);
  Message message;
  while (windows.GetMessage(message)) {
    if (message.message == msg::kTimer && message.wParam == kWatchdogTimer) return false;
    windows.DispatchMessage(message);
  }
  return true;
}

// The next message that is not a timer tick nor WM_PAINT, within the watchdog's time.
inline std::optional<Message> NextMessage(WindowSystem& windows, WindowHandle window) {
  windows.SetTimer(window, kWatchdogTimer, kWatchdogMs);
  Message message;
  while (windows.GetMessage(message)) {
    if (message.message == msg::kTimer && message.wParam == kWatchdogTimer) return std::nullopt;
    if (message.message != msg::kTimer && message.message != msg::kPaint) return message;
  }
  return std::nullopt;
}
