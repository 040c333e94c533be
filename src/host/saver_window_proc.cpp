/*
 * Stands first in the saver window's chain of procedures and decides which messages go on to the
 * scene's. A message either breaks out of the switch and is passed on, or returns early and is
 * kept from the scene. The choice rests on two shared host fields: previewMode, zero for the
 * full-screen saver, and closeAllowed, which stays set once granted. The input method detached at
 * creation is given back at destruction through the handles kept in the same host state.
 */
#include "host/saver_window_proc.h"

#include "platform/messages.h"

SaverWindowProc::SaverWindowProc(SaverHost& host, WindowSystem& windows, WindowsServices& services, Clock& clock,
                                 WindowProcedure& scene)
    : host_(host), windows_(windows), services_(services), clock_(clock), scene_(scene) {}

void SaverWindowProc::DetachInputMethod(WindowHandle window) {
  // Only when the library is already there: the saver never loads it.
  host_.imeModule = services_.GetLoadedModule("IMM32.DLL");
  // Each early return leaves savedInputContext as it was, normally 0, and the restore then does
  // nothing.
  if (host_.imeModule == 0) return;
  host_.associateContextFn = services_.GetProcAddress(host_.imeModule, "ImmAssociateContext");
  if (host_.associateContextFn == 0) return;
  // Associating context 0 leaves the window without an input method; the call returns the context
  // it had, kept for the restore.
  host_.savedInputContext = services_.CallImmAssociateContext(host_.associateContextFn, window, 0);
}

void SaverWindowProc::RestoreInputMethod(WindowHandle window) {
  if (host_.imeModule != 0 && host_.associateContextFn != 0 && host_.savedInputContext != 0) {
    services_.CallImmAssociateContext(host_.associateContextFn, window, host_.savedInputContext);
  }
}

std::intptr_t SaverWindowProc::HandleMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
  const bool fullScreen = host_.previewMode == 0;
  switch (message) {
    case msg::kCreate:
      // Runs before the scene sees the creation message, since the switch comes before the
      // hand-over below.
      DetachInputMethod(window);
      if (fullScreen) windows_.SetCursorNone();
      break;
    case msg::kDestroy:
      RestoreInputMethod(window);
      windows_.PostQuitMessage(0);
      break;
    // Swallowed, so the window's text does not change.
    case msg::kSetText:
      return 0;
    case msg::kPaint:
      // Default handling validates the window's dirty region, so that Windows does not go on
      // sending paint messages.
      if (host_.closeAllowed != 0) return windows_.DefWindowProc(window, message, wParam, lParam);
      if (fullScreen) windows_.SetCursorNone();
      break;
    case msg::kHelp:
    case msg::kContextMenu: {
      if (fullScreen) break;
      // The preview's help belongs to the control panel that shows it.
      const WindowHandle parent = windows_.GetParent(window);
      // The message goes on with the parent's handle in wParam, in place of the saver window's.
      if (parent != kNoWindow && windows_.IsWindow(parent)) windows_.PostMessage(parent, message, parent, lParam);
      return 1;
    }
    case msg::kKeyDown:
    case msg::kSysKeyDown:
    case msg::kMouseMove:
    case msg::kLButtonDown:
    case msg::kRButtonDown:
    case msg::kMButtonDown:
      // Input that arrives after the close was granted goes past the scene and the close rules
      // behind it, so it cannot ask for a second close.
      if (host_.closeAllowed != 0) return windows_.DefWindowProc(window, message, wParam, lParam);
      break;
    case msg::kSysCommand:
      // The full-screen saver must not be switched away from or started again over itself; a
      // preview lets these commands through.
      if (fullScreen && (wParam == msg::kScNextWindow || wParam == msg::kScPrevWindow || wParam == msg::kScScreenSave)) {
        return 0;
      }
      break;
    case msg::kTimer:
      if (host_.closeAllowed != 0) return 0;  // closing: no frame any more
      // Windows' 1 ms timer: the processor given up between its ticks.
      if (!windows_.WaitsUntilTimersAreDue()) clock_.Sleep(0);
      break;
    default:
      break;
  }
  return scene_.HandleMessage(window, message, wParam, lParam);
}
