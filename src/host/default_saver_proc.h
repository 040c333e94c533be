#pragma once
#include <cstdint>

#include "host/saver_host.h"
#include "platform/clock.h"
#include "platform/window_system.h"
#include "platform/windows_services.h"

// The last procedure of the saver window's chain: the rules that turn input
// and system messages into close requests, the password check of a close
// request, then the platform's default handling.
class DefaultSaverProc : public WindowProcedure {
 public:
  static constexpr std::uint32_t kCloseDebounceMs = 200;

  DefaultSaverProc(SaverHost& host, WindowSystem& windows, WindowsServices& services, Clock& clock);

  std::intptr_t HandleMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) override;

  // Non-zero when the window may close; asks for the password where one is kept.
  std::int32_t VerifyClose(WindowHandle window);

 private:
  std::intptr_t Finish(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
  void PostCloseRequest(WindowHandle window);

  SaverHost& host_;
  WindowSystem& windows_;
  WindowsServices& services_;
  Clock& clock_;
};
