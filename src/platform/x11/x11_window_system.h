#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/linux_windows/linux_window_system.h"
#include "platform/x11/input_grabs.h"
#include "platform/x11/randr_monitors.h"

class DoubleClicks;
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
class X11WindowSystem final : public LinuxWindowSystem {
 public:
  // Opens the display (nullptr: $DISPLAY); nullptr when it cannot be opened.
  static std::unique_ptr<X11WindowSystem> Open(const char* displayName, Clock& clock, std::string commandLine);
  ~X11WindowSystem() override;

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
  bool UsesSharedMemory() const;
  // The windows made here use a TrueColor visual, the screen's default when
  // it is one; false when the screen has none, so nothing could be shown.
  bool OffersTrueColor() const { return visual_ != nullptr; }
  // Whether `window` (another program's) shows colours as the saver draws them.
  bool ShowsTrueColor(WindowHandle window);
  _XDisplay* XDisplay() const { return display_; }
  // The X window in which a window's picture is shown: the window itself, or
  // for a full-screen window over several monitors its child on the primary one.
  WindowHandle PictureWindow(WindowHandle window);

  // WindowSurfaces: the screen's frames alternate between two shared images.
  WholePicture SurfaceForWholePicture(WindowHandle window, std::int32_t width, std::int32_t height) override;

  // WindowSystem.
  bool IsWindow(WindowHandle window) override;
  WindowHandle GetForegroundWindow() override;
  void SetForegroundWindow(WindowHandle window) override;
  WindowHandle GetParent(WindowHandle window) override;
  WindowHandle FindWindow(std::string_view className, std::string_view title) override;
  bool GetClientRect(WindowHandle window, WindowRect& rect) override;
  // Xft.dpi, the one dpi of every window here.
  // Xft.dpi, the dpi of every window here but a dialog drawn smaller to fit its monitor.
  std::int32_t DpiForWindow(WindowHandle window) override;
  WindowRect ScreenRect() override;
  WindowHandle CreateWindowEx(const WindowCreation& creation) override;
  void SetCursorNone() override;
  std::intptr_t DialogBoxParam(ModuleHandle module, std::uint32_t templateId, WindowHandle parent,
                               DialogProcedure& procedure) override;
  void EndDialog(WindowHandle dialog, std::intptr_t result) override;

 private:
  struct X11Window final : WindowState {
    bool mapped = false;
    bool wantsFocus = false;  // given the focus once mapped
    bool xWindowGone = false;  // destroyed by someone else: nothing left to destroy
    // Over several monitors: the child on the primary monitor that shows the
    // picture, whose size is the client area the host is told of.
    WindowHandle picture = kNoWindow;
    std::int32_t pictureWidth = 0;
    std::int32_t pictureHeight = 0;
    std::int32_t dpi = 0;  // a dialog's own, where it is drawn at another than Xft.dpi
  };

  X11WindowSystem(_XDisplay* display, Clock& clock, std::string commandLine);

  X11Window* Find(WindowHandle window) { return static_cast<X11Window*>(LinuxWindowSystem::Find(window)); }
  X11Window& Add(WindowHandle window, std::unique_ptr<X11Window> state) {
    return static_cast<X11Window&>(LinuxWindowSystem::Add(window, std::move(state)));
  }
  // The window whose picture `window` shows, or `window` itself.
  WindowHandle OwnerOf(WindowHandle window);
  // The child that shows a full-screen window's picture on the primary
  // monitor, when the window (covering `covered` of the screen) covers more
  // than that monitor; none otherwise.
  void PlacePictureOnPrimaryMonitor(WindowHandle window, X11Window& state, const WindowRect& covered);
  // The full-screen windows and their pictures to the screen's monitors now.
  void FollowMonitors();
  void SetNames(WindowHandle window, std::string_view className, std::string_view title);
  void WatchCloseBox(WindowHandle window);
  void HandleEvent(_XEvent& event);
  // Tries the missing grabs when due; a window that has had neither for a
  // while loses the activation, as if another program had taken it.
  void KeepGrabs();

  // LinuxWindowSystem.
  void ReadEvents() override;
  void WaitForEvents(std::optional<std::uint32_t> deadline) override;
  // A frame is shown as the next one is lent its image (SurfacePresenter).
  void Present(WindowHandle window, WindowState& state, PixelSurface& picture) override;
  // The X window, unless someone else destroyed it or owns it.
  void DestroyNative(WindowHandle window, WindowState& state) override;
  // A hack's whole world is the window it was given: a back buffer of that
  // size is shown unscaled, whatever the size of the screen.
  WindowRect ScreenSurfaceRect() override;

  _XDisplay* display_;
  unsigned long wmProtocols_;  // X atoms and cursor ids
  unsigned long wmDeleteWindow_;
  unsigned long netWmName_;
  unsigned long utf8String_;
  unsigned long invisibleCursor_ = 0;
  std::unique_ptr<SurfacePresenter> presenter_;
  std::unique_ptr<DoubleClicks> doubleClicks_;
  std::unique_ptr<WindowVisual> visual_;  // none when the screen has no TrueColor visual
  std::int32_t dpi_;
  std::optional<WindowRect> pictureScreen_;  // the screen surface's size when it is one monitor's
  InputGrabs grabs_;
  MonitorChanges monitorChanges_;
};
