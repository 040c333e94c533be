/*
 * Turns input and system messages into posted close requests and decides whether a close may go
 * through. In preview mode, or once closeAllowed is set, HandleMessage goes straight to Finish and
 * the platform's default handling. On Windows 9x a kClose runs VerifyClose, which sends kApp back
 * to the same window, and that message calls the password verifier. The flags in SaverHost keep
 * these nested calls from opening a second dialog.
 */
#include "host/default_saver_proc.h"

#include "platform/messages.h"

DefaultSaverProc::DefaultSaverProc(SaverHost& host, WindowSystem& windows, WindowsServices& services, Clock& clock)
    : host_(host), windows_(windows), services_(services), clock_(clock) {}

void DefaultSaverProc::PostCloseRequest(WindowHandle window) { windows_.PostMessage(window, msg::kClose, 0, 0); }

std::intptr_t DefaultSaverProc::HandleMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                              std::intptr_t lParam) {
  if (host_.previewMode != 0 || host_.closeAllowed != 0) return Finish(window, message, wParam, lParam);

  if (message == msg::kClose) {
    if (host_.onWindows9x == 1 && VerifyClose(window) == 0) return 0;
    return Finish(window, message, wParam, lParam);
  }
  if (message == msg::kApp) {
    if (host_.onWindows9x != 1) return Finish(window, message, wParam, lParam);
    if (host_.verifyPasswordFn == 0) return 1;
    return services_.CallVerifyScreenSavePwd(host_.verifyPasswordFn, window);
  }
  // The password dialog is open: input must not pile up close requests.
  if (host_.verifyingPassword == 1) return Finish(window, message, wParam, lParam);

  switch (message) {
    case msg::kShowWindow:
      if (wParam != 0) windows_.SetCursorNone();
      break;
    case msg::kActivateApp:
      if (wParam == 0) PostCloseRequest(window);
      break;
    case msg::kSetCursor:
      windows_.SetCursorNone();
      // A non-zero result ends the cursor handling here, so the default procedure does not set
      // another pointer.
      return 1;
    case msg::kPower:
      if (wParam == msg::kPwrCriticalResume) PostCloseRequest(window);
      break;
    case msg::kKeyDown:
    case msg::kSysKeyDown:
    case msg::kLButtonDown:
    case msg::kRButtonDown:
    case msg::kMButtonDown:
    case msg::kPowerBroadcast:
      PostCloseRequest(window);
      break;
    default:
      break;
  }
  return Finish(window, message, wParam, lParam);
}

std::intptr_t DefaultSaverProc::Finish(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                       std::intptr_t lParam) {
  // The id is 0 unless RunSaver registered the message; without the first test, a message numbered
  // 0 would match it.
  if (host_.autoPlayQueryMessage != 0 && message == host_.autoPlayQueryMessage) {
    PostCloseRequest(window);
    return host_.verifyPasswordFn != 0 ? 1 : 0;
  }
  return windows_.DefWindowProc(window, message, wParam, lParam);
}

std::int32_t DefaultSaverProc::VerifyClose(WindowHandle window) {
  if (host_.verifyingPassword != 0 || host_.closeAllowed != 0) return 0;
  if (host_.verifyPasswordFn == 0) {
    host_.closeAllowed = 1;
    return 1;
  }
  const std::uint32_t now = clock_.TickCount();
  // The unsigned difference survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 it is 32
  // ms, less than 200, so the close is refused.
  if (host_.lastVerifyTick != SaverHost::kNoVerifyYet && now - host_.lastVerifyTick < kCloseDebounceMs) return 0;

  // Set before the dialog opens, because messages handled meanwhile re-enter HandleMessage: input
  // then posts no close, and a nested VerifyClose returns 0.
  host_.verifyingPassword = 1;
  // Two ticks already queued would otherwise run frames behind the dialog's back.
  Message removed;
  for (int i = 0; i < 2; ++i) {
    windows_.PeekMessage(removed, window, msg::kTimer, msg::kTimer, msg::kPmRemove | msg::kPmNoYield);
  }
  const auto result = static_cast<std::int32_t>(windows_.SendMessage(window, msg::kApp, 0, 0));
  host_.closeAllowed = result;
  host_.verifyingPassword = 0;
  if (result == 0) windows_.SetCursorNone();
  // Read again after the dialog, so that the debounce counts from its end, however long it was
  // open.
  host_.lastVerifyTick = clock_.TickCount();
  return host_.closeAllowed;
}
