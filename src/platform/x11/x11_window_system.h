#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/soft/surface/pixel_surface.h"
#include "platform/soft/surface/window_surfaces.h"
#include "platform/window_system.h"
#include "platform/linux_windows/message_queue.h"
#include "platform/linux_windows/modal_dialogs.h"
#include "platform/linux_windows/window_classes.h"
#include "platform/x11/input_grabs.h"
#include "platform/x11/randr_monitors.h"

class DoubleClicks;
class FrameRateLine;
class SurfacePresenter;
struct _XDisplay;
union _XEvent;
struct WindowVisual;

// The window system on Xlib. Window handles are X window ids. Every window
// made here keeps a pixel surface of its client size at creation, which the
// software canvas draws into and which is shown again whenever the server
// asks for the window's contents. The screen has a surface of its own, the
// software device's primary surface: it is shown through the saver window,
// from that window's top left corner. A full-screen window over several
// monitors shows it on the primary monitor alone, at that monitor's size,
// and follows the monitors as RandR changes them.
//
// Full-screen popups (WS_POPUP with WS_EX_TOPMOST) are override-redirect
// windows above all others that take the input focus; children are X
// subwindows; dialogs are ordinary top-level windows of a fixed size.
class X11WindowSystem final : public WindowSystem, public WindowSurfaces {
 public:
  // Opens the display (nullptr: $DISPLAY); nullptr when it cannot be opened.
  static std::unique_ptr<X11WindowSystem> Open(const char* displayName, Clock& clock, std::string commandLine);
  ~X11WindowSystem() override;
  X11WindowSystem(const X11WindowSystem&) = delete;
  X11WindowSystem& operator=(const X11WindowSystem&) = delete;

  WindowHandle ScreenRoot() const;
  // Where the user asked a new frame window to go: its top-left corner on the
  // screen, and the corner of the screen that its edges are counted from.
  struct FramePlacement {
    std::int32_t left;
    std::int32_t top;
    bool fromRight;
    bool fromBottom;
  };
  // A new top-level window with a title bar and close box, for a saver that
  // runs in a window of its own; its close box destroys it. Without a
  // placement the window manager places it.
  WindowHandle CreateFrameWindow(std::int32_t width, std::int32_t height, std::string_view title,
                                 const std::optional<FramePlacement>& placement = std::nullopt);
  // The saver draws on `window` itself instead of a child made inside it,
  // as xscreensaver hands its hacks a window. The window is not ours to
  // destroy, nor to take input from; its destruction ends the saver. The
  // screen surface then has the window's size, so the picture is not scaled.
  void DrawDirectlyOn(WindowHandle window);
  // Writes the frame-rate line over every frame shown in a saver window.
  void ShowFrameRate(FrameRateLine* line) { frameRate_ = line; }
  bool UsesSharedMemory() const;
  // The windows made here use a TrueColor visual, the screen's default when
  // it is one; false when the screen has none, so nothing could be shown.
  bool OffersTrueColor() const { return visual_ != nullptr; }
  // Whether `window` (another program's) shows colours as the saver draws them.
  bool ShowsTrueColor(WindowHandle window);
  _XDisplay* XDisplay() const { return display_; }
  // GL draws the window's picture from now on: its surface is no longer shown in it.
  void LeavePictureToGl(WindowHandle window);
  // The X window in which a window's picture is shown: the window itself, or
  // for a full-screen window over several monitors its child on the primary one.
  WindowHandle PictureWindow(WindowHandle window);

  // WindowSurfaces.
  PixelSurface* SurfaceOf(WindowHandle window) override;
  void SurfaceChanged(WindowHandle window) override;

  // WindowSystem.
  const char* CommandLine() override { return commandLine_.c_str(); }
  const char* CharNext(const char* position) override;
  ModuleHandle OwnModule() override;
  bool IsWindow(WindowHandle window) override;
  WindowHandle GetForegroundWindow() override;
  void SetForegroundWindow(WindowHandle window) override;
  WindowHandle GetParent(WindowHandle window) override;
  WindowHandle FindWindow(std::string_view className, std::string_view title) override;
  bool GetClientRect(WindowHandle window, WindowRect& rect) override;
  // Xft.dpi, the one dpi of every window here.
  std::int32_t DpiForWindow(WindowHandle) override { return dpi_; }
  void InvalidateRect(WindowHandle window) override;
  WindowRect ScreenRect() override;
  std::uintptr_t LoadIcon(ModuleHandle module, std::uint32_t resource) override;
  std::uintptr_t BlackBrush() override;
  bool RegisterClass(const WindowClass& windowClass) override;
  WindowHandle CreateWindowEx(const WindowCreation& creation) override;
  std::uint32_t RegisterWindowMessage(std::string_view name) override;
  void SetCursorNone() override;
  bool GetMessage(Message& message) override;
  void TranslateMessage(const Message& message) override;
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
  std::int32_t MessageBox(WindowHandle owner, std::string_view text, std::string_view title,
                          std::uint32_t flags) override;
  std::intptr_t DialogBoxParam(ModuleHandle module, std::uint32_t templateId, WindowHandle parent,
                               DialogProcedure& procedure) override;
  void EndDialog(WindowHandle dialog, std::intptr_t result) override;
  std::int32_t RunGuarded(const std::function<std::int32_t()>& body, const std::function<void()>& onFault) override;

 private:
  enum class Kind {
    Saver,   // made by CreateWindowEx, shows the screen surface
    Dialog,  // a modal dialog's window
    Frame,   // a top-level window the saver draws on
    Adopted  // another program's window the saver draws on
  };
  struct WindowState {
    Kind kind = Kind::Saver;
    std::string className;
    std::uint32_t classStyle = 0;
    WindowProcedure* procedure = nullptr;
    DialogProcedure* dialog = nullptr;
    WindowHandle parent = kNoWindow;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t createdWidth = 0;  // the surface's size: the client area at creation
    std::int32_t createdHeight = 0;
    PixelSurface surface;
    PixelSurface* showing = nullptr;  // what it shows, again when the server asks
    bool mapped = false;
    bool fullScreen = false;  // over all others: takes the keyboard and the pointer once shown
    bool wantsFocus = false;
    bool destroying = false;
    bool glPicture = false;  // drawn by GL, not from a surface
    // Over several monitors: the child on the primary monitor that shows the
    // picture, whose size is the client area the host is told of.
    WindowHandle picture = kNoWindow;
    std::int32_t pictureWidth = 0;
    std::int32_t pictureHeight = 0;
  };

  X11WindowSystem(_XDisplay* display, Clock& clock, std::string commandLine);


  WindowState* Find(WindowHandle window);
  // The window whose picture `window` shows, or `window` itself.
  WindowHandle OwnerOf(WindowHandle window);
  // The child that shows a full-screen window's picture on the primary
  // monitor, when the window (covering `covered` of the screen) covers more
  // than that monitor; none otherwise.
  void PlacePictureOnPrimaryMonitor(WindowHandle window, WindowState& state, const WindowRect& covered);
  // The full-screen windows and their pictures to the screen's monitors now.
  void FollowMonitors();
  void SetNames(WindowHandle window, std::string_view className, std::string_view title);
  void WatchCloseBox(WindowHandle window);
  // Reads the events the server has sent, without waiting.
  void ReadEvents();
  void HandleEvent(_XEvent& event);
  void QueueInput(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
  // Destroys a window of ours: WM_DESTROY first, then its timers, queued
  // messages and the X window (unless someone else destroyed it or owns it).
  void DestroyWindow(WindowHandle window, bool xWindowGone);
  std::intptr_t CallProcedure(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam);
  // A dialog's messages: its procedure first, then the dialog manager's
  // default handling of what the procedure leaves.
  std::intptr_t CallDialog(WindowHandle window, WindowState& state, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam);
  void Show(WindowHandle window, PixelSurface& surface);
  // Tries the missing grabs when due; a window that has had neither for a
  // while loses the activation, as if another program had taken it.
  void KeepGrabs();
  // Until the server sends something or the timeout (none: no limit) has passed.
  void WaitForEvents(std::optional<std::uint32_t> timeoutMs);

  _XDisplay* display_;
  Clock& clock_;
  std::string commandLine_;
  unsigned long wmProtocols_;  // X atoms and cursor ids
  unsigned long wmDeleteWindow_;
  unsigned long netWmName_;
  unsigned long utf8String_;
  unsigned long invisibleCursor_ = 0;
  std::unique_ptr<SurfacePresenter> presenter_;
  std::unique_ptr<DoubleClicks> doubleClicks_;
  std::unique_ptr<WindowVisual> visual_;  // none when the screen has no TrueColor visual
  std::int32_t dpi_;
  MessageQueue queue_;
  WindowClasses classes_;
  std::map<WindowHandle, WindowState> windows_;
  std::optional<WindowHandle> drawOn_;
  PixelSurface screen_;
  std::optional<WindowRect> pictureScreen_;  // the screen surface's size when it is one monitor's
  FrameRateLine* frameRate_ = nullptr;
  ModalDialogs modals_;
  InputGrabs grabs_;
  MonitorChanges monitorChanges_;
};
