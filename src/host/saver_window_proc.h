#pragma once
#include <cstdint>

#include "host/saver_host.h"
#include "platform/clock.h"
#include "platform/window_system.h"
#include "platform/windows_services.h"

// The saver window class's procedure: filters what must not reach the scene
// once the close is granted, detaches the input method and hides the pointer,
// and hands the rest to the scene's procedure.
class SaverWindowProc : public WindowProcedure {
 public:
  SaverWindowProc(SaverHost& host, WindowSystem& windows, WindowsServices& services, Clock& clock,
                  WindowProcedure& scene);

  std::intptr_t HandleMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) override;

 private:
  void DetachInputMethod(WindowHandle window);
  void RestoreInputMethod(WindowHandle window);

  SaverHost& host_;
  WindowSystem& windows_;
  WindowsServices& services_;
  Clock& clock_;
  WindowProcedure& scene_;
};
