#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/linux_windows/message_queue.h"
#include "platform/linux_windows/modal_dialogs.h"
#include "platform/linux_windows/win32_input.h"
#include "platform/linux_windows/window_classes.h"
#include "platform/soft/surface/pixel_surface.h"
#include "platform/soft/surface/window_surfaces.h"
#include "platform/window_system.h"

class FrameRateLine;

// What the X11 and Wayland window systems share: the window table, the
// classes, the queue, the modal dialogs and the message loop, with every
// window's pixel surface and the screen's. A window system on a display
// server derives from it and supplies what differs: reading and waiting for
// the server's events, showing a picture, destroying a native window (and
// turning its input into the queue's messages as the events come).
class LinuxWindowSystem : public WindowSystem, public WindowSurfaces {
 public:
  ~LinuxWindowSystem() override = default;
  LinuxWindowSystem(const LinuxWindowSystem&) = delete;
  LinuxWindowSystem& operator=(const LinuxWindowSystem&) = delete;

  // Writes the frame-rate line over every frame shown in a saver window.
  void ShowFrameRate(FrameRateLine* line) { frameRate_ = line; }
  // GL draws the window's picture from now on: its surface is no longer shown in it.
  void LeavePictureToGl(WindowHandle window);

  // WindowSurfaces: a window's surface has its client size at creation; the
  // screen's, the size ScreenSurfaceRect gives when it is first asked for.
  PixelSurface* SurfaceOf(WindowHandle window) override;
  void SurfaceChanged(WindowHandle window) override;

  // WindowSystem.
  const char* CommandLine() override { return commandLine_.c_str(); }
  const char* CharNext(const char* position) override { return NextUtf8Character(position); }
  ModuleHandle OwnModule() override { return kOwnModule; }
  std::uintptr_t LoadIcon(ModuleHandle, std::uint32_t) override { return 0; }
  std::uintptr_t BlackBrush() override { return kBlackBrush; }
  bool RegisterClass(const WindowClass& windowClass) override { return classes_.Register(windowClass); }
  std::uint32_t RegisterWindowMessage(std::string_view name) override { return classes_.RegisterMessage(name); }
  void InvalidateRect(WindowHandle window) override;
  bool GetMessage(Message& message) override;
  void TranslateMessage(const Message&) override {}
  std::intptr_t DispatchMessage(const Message& message) override;
  bool PeekMessage(Message& message, WindowHandle window, std::uint32_t first, std::uint32_t last,
                   std::uint32_t flags) override;
  // Messages reach only windows of this process; another program's window gets none.
  void PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  std::intptr_t SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) override {
    return CallProcedure(window, message, wParam, lParam);
  }
  void PostQuitMessage(std::int32_t exitCode) override { queue_.PostQuit(exitCode); }
  // WM_CLOSE destroys the window; everything else is left alone.
  std::intptr_t DefWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) override;
  bool SetTimer(WindowHandle window, std::uint32_t id, std::uint32_t periodMs) override;
  void KillTimer(WindowHandle window, std::uint32_t id) override { queue_.KillTimer(window, id); }
  bool WaitsUntilTimersAreDue() override { return true; }
  void HoldTimerUntil(WindowHandle window, std::uint32_t id, std::uint32_t tick) override {
    queue_.HoldTimerUntil(window, id, tick);
  }
  // A line on stderr.
  std::int32_t MessageBox(WindowHandle owner, std::string_view text, std::string_view title,
                          std::uint32_t flags) override;
  void EndDialog(WindowHandle dialog, std::intptr_t result) override { modals_.End(dialog, result); }
  // A fault on Linux is a signal that ends the process; there is no filter to ask.
  std::int32_t RunGuarded(const std::function<std::int32_t()>& body, const std::function<void()>& onFault) override;

 protected:
  static constexpr std::uintptr_t kBlackBrush = 1;
  static constexpr ModuleHandle kOwnModule = 1;
  static constexpr std::string_view kDialogClass = "#32770";

  enum class Kind {
    Saver,   // made by CreateWindowEx, shows the screen surface
    Dialog,  // a modal dialog's window
    Frame,   // a top-level window the saver draws on
    Adopted  // another program's window the saver draws on
  };
  // A window of the table; each window system derives its own with what its
  // native window needs.
  struct WindowState {
    virtual ~WindowState() = default;
    Kind kind = Kind::Saver;
    std::string className;
    std::string title;
    std::uint32_t classStyle = 0;
    WindowProcedure* procedure = nullptr;
    DialogProcedure* dialog = nullptr;
    WindowHandle parent = kNoWindow;
    std::int32_t width = 0;  // the client area now
    std::int32_t height = 0;
    std::int32_t createdWidth = 0;  // the surface's size: the client area at creation
    std::int32_t createdHeight = 0;
    PixelSurface surface;
    PixelSurface* showing = nullptr;  // what it shows: its surface or the screen's
    bool fullScreen = false;          // over all others, taking the keyboard
    bool destroying = false;
    bool glPicture = false;  // drawn by GL, not from a surface
    bool unseen = false;     // no output shows it
  };

  LinuxWindowSystem(Clock& clock, std::string commandLine);

  // What a window system supplies.
  // Handles what the server has sent, without waiting.
  virtual void ReadEvents() = 0;
  // Until the server sends something or the tick count reaches `deadline`
  // (none: no limit); what came may be handled here or by the next ReadEvents.
  virtual void WaitForEvents(std::optional<std::uint32_t> deadline) = 0;
  // Puts `picture` on the screen in the window (neither GL's nor gone).
  virtual void Present(WindowHandle window, WindowState& state, PixelSurface& picture) = 0;
  // The native side of a window that is being destroyed, after its WM_DESTROY.
  virtual void DestroyNative(WindowHandle window, WindowState& state) = 0;
  // The screen surface's size when it is made.
  virtual WindowRect ScreenSurfaceRect() = 0;

  WindowState* Find(WindowHandle window);
  const WindowState* Find(WindowHandle window) const;
  WindowState& Add(WindowHandle window, std::unique_ptr<WindowState> state);
  // A new window's state from its class and creation.
  static void Describe(WindowState& state, const WindowClass& windowClass, const WindowCreation& creation);
  // The window drawn on takes the class of the saver's child window made in
  // it: a surface shows one picture, so the child is the window itself.
  static void TakeChildClass(WindowState& state, const WindowClass& windowClass, WindowHandle parent);
  // A frame window's state: a top-level window the saver draws on.
  static void DescribeFrame(WindowState& state, std::string_view className, std::string_view title,
                            std::int32_t width, std::int32_t height);
  // A modal dialog's state at its frame's size.
  static void DescribeDialog(WindowState& state, DialogProcedure& procedure, WindowHandle parent,
                             std::string_view caption, std::int32_t width, std::int32_t height);
  // Destroys a window of ours: WM_DESTROY first, then its timers and queued
  // messages, its native window, its place in the table.
  void DestroyWindow(WindowHandle window);
  std::intptr_t CallProcedure(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam);
  void Show(WindowHandle window, PixelSurface& picture);
  void QueueInput(WindowHandle window, const InputMessage& input) {
    queue_.PostInput(Message{window, input.message, input.wParam, input.lParam});
  }
  // Whether any output shows the window, as its window system learns it:
  // nothing of an unseen window is drawn, so its timers wait until it is
  // seen again, and its scene then goes on from where it stood.
  void SetSeen(WindowHandle window, bool seen);
  // Milliseconds from now to `deadline` (0 once passed), none without one.
  std::optional<std::uint32_t> MsUntil(std::optional<std::uint32_t> deadline) const;

  Clock& clock_;
  std::string commandLine_;
  WindowClasses classes_;
  MessageQueue queue_;
  ModalDialogs modals_;
  std::map<WindowHandle, std::unique_ptr<WindowState>> windows_;
  std::optional<WindowHandle> drawOn_;  // the window the saver draws on itself
  PixelSurface screen_;
  FrameRateLine* frameRate_ = nullptr;
};
