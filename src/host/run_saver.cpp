/*
 * Runs the saver in one window, either as a child of the given parent or over the whole screen,
 * until its message loop ends. The mode and the password hook are put into state_ before the
 * window exists, because the window procedures read them from the first message on. The hook is
 * released once the loop is over.
 */
#include "host/host.h"
#include "host/password_hook.h"
#include "platform/messages.h"

namespace {

constexpr std::string_view kSaverClass = "WindowsScreenSaverClass";
constexpr std::string_view kFullScreenTitle = "Screen Saver";

}  // namespace

std::int32_t Host::RunSaver(WindowHandle parent) {
  WindowSystem& windows = parts_.windows;
  const WindowClass saverClass{
      .style = msg::kCsVRedraw | msg::kCsHRedraw | msg::kCsDblClks | msg::kCsOwnDc,
      .procedure = &saverWindowProc_,
      .instance = state_.moduleInstance,
      .icon = windows.LoadIcon(state_.moduleInstance, kClassIcon),
      .cursor = 0,
      .background = windows.BlackBrush(),
      .className = kSaverClass,
  };

  WindowCreation creation;
  // A child is placed in its parent's client coordinates, so 0, 0 and the client's right and
  // bottom cover it fully.
  if (parent != kNoWindow) {
    WindowRect client{0, 0, 0, 0};
    windows.GetClientRect(parent, client);
    creation = {.extendedStyle = 0,
                .className = kSaverClass,
                .title = "Preview",
                .style = msg::kWsChild | msg::kWsVisible | msg::kWsClipChildren,
                .x = 0,
                .y = 0,
                .width = client.right,
                .height = client.bottom,
                .parent = parent,
                .instance = state_.moduleInstance};
    // Must come before CreateWindowEx: kCreate already reads it to decide whether to hide the
    // pointer.
    state_.previewMode = 1;
  } else {
    const WindowRect screen = windows.ScreenRect();
    creation = {.extendedStyle = msg::kWsExTopmost,
                .className = kSaverClass,
                .title = kFullScreenTitle,
                .style = msg::kWsPopup | msg::kWsVisible | msg::kWsClipSiblings | msg::kWsClipChildren,
                .x = screen.left,
                .y = screen.top,
                .width = screen.right - screen.left,
                .height = screen.bottom - screen.top,
                .parent = kNoWindow,
                .instance = state_.moduleInstance};
    // One full-screen saver at a time: a second start only brings the first forward.
    const WindowHandle running = windows.FindWindow(kSaverClass, kFullScreenTitle);
    // Returns before the password hook is loaded, so there is nothing to release on this path. A
    // running preview is not found, as its title differs.
    if (running != kNoWindow && windows.IsWindow(running)) {
      windows.SetForegroundWindow(running);
      return 0;
    }
    LoadPasswordHook(state_, parts_.services);
  }

  state_.autoPlayQueryMessage = state_.onWindows9x == 1 ? windows.RegisterWindowMessage("QueryCancelAutoPlay") : 0;

  // A saver that could not even open its window has not run: report it as a failure.
  std::int32_t exitCode = -1;
  if (windows.RegisterClass(saverClass)) state_.saverWindow = windows.CreateWindowEx(creation);
  if (state_.saverWindow != kNoWindow) {
    if (state_.previewMode == 0) windows.SetForegroundWindow(state_.saverWindow);
    Message message;
    // The loop ends at the quit message, whose wParam is the code given to PostQuitMessage.
    while (windows.GetMessage(message)) {
      windows.TranslateMessage(message);
      windows.DispatchMessage(message);
    }
    // The window procedures post a quit code of 0 even when the device failed, so that failure has
    // to override it here.
    exitCode = sceneWindowProc_.deviceFailed() ? kDeviceFailedExitCode : static_cast<std::int32_t>(message.wParam);
  }
  UnloadPasswordHook(state_, parts_.services);
  return exitCode;
}
