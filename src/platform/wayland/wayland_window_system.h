#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/linux_windows/linux_window_system.h"
#include "platform/wayland/output_list.h"
#include "platform/wayland/wayland_input.h"
#include "platform/wayland/window_claim.h"

class LockController;
class LockKeyboard;
class PromptSurface;
class ShmBuffers;
struct wl_callback;
struct wl_compositor;
struct wl_display;
struct wl_keyboard;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_subcompositor;
struct ext_session_lock_manager_v1;
struct zxdg_output_manager_v1;
struct ext_session_lock_v1;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;

// The window system on a Wayland compositor. Window handles are numbers of
// our own: no other client's surfaces can be seen or drawn on.
//
// A full-screen popup (WS_POPUP with WS_EX_TOPMOST) is a layer-shell
// surface on the overlay layer of the main output (the one at the top left
// of the layout by xdg-output's places, else the first listed),
// taking the keyboard; every other output is covered by a black one, as
// outputs come and go. Without a layer shell it is a full-screen
// xdg_toplevel on the main output, and every other output has a black
// full-screen xdg_toplevel of its own. Dialogs and frame windows are
// xdg_toplevels. Every surface shows its pixels through a pair of wl_shm
// buffers; a frame is shown only once the compositor has asked for one
// (its frame callback), so a hidden surface costs no copies. A surface that
// would need buffers over 16384 pixels each way or 2 GiB (a wl_shm pool's
// limit) at its scale gets buffers of a smaller scale, which the compositor
// enlarges.
//
// Windows are sized in the pixels of the outputs they are on: a surface on
// an output of scale 2 has buffers of twice its size each way, set as its
// buffer scale, and its window's client area, pointer positions and dpi
// (192) are in those pixels. Where the compositor offers fractional scales
// (wp_fractional_scale_v1 with wp_viewporter) a surface takes the scale it
// prefers for it, 1.5 too: at 1.5 a surface of 1280 x 720 has buffers of
// 1920 x 1080, shown through a viewport at its size, and the dpi is 144.
// Elsewhere a fractional output scale reaches us rounded up, and the
// compositor shrinks what we draw. A dialog keeps the scale it was laid
// out at; the black covers are drawn at scale 1.
//
// A locked session's full-screen window is a lock surface instead, and every
// other output has a black one (LockSession).
//
// A compositor that goes away ends the process: one line on stderr, exit code 1.
class WaylandWindowSystem final : public LinuxWindowSystem {
 public:
  // Connects (nullptr: $WAYLAND_DISPLAY) and learns the globals and the
  // outputs; nullptr when no compositor answers, or it lacks what every
  // window needs (wl_compositor, wl_shm, xdg_wm_base).
  static std::unique_ptr<WaylandWindowSystem> Open(const char* displayName, Clock& clock, std::string commandLine);
  ~WaylandWindowSystem() override;

  bool HasLayerShell() const { return layerShell_ != nullptr; }
  // Whether the compositor can lock the session (ext-session-lock-v1).
  bool HasSessionLock() const { return lockManager_ != nullptr && subcompositor_ != nullptr; }
  // Locks the session: false when the compositor refuses (its finished
  // event). From then on a full-screen window is a lock surface on the first
  // output with the prompt over it, every other output, those that come
  // later too, has a black one, and keys reach `keyboard` alone. Only the
  // password unlocks (the full-screen window then closes): a compositor that
  // ends the lock (finished) or goes away ends the process with one line
  // and 1, and the session stays as the compositor keeps it.
  bool LockSession(LockKeyboard& keyboard, LockController& lock);
  // Full-screen windows become the desktop's wallpaper: on the background
  // layer of every output, taking no input at all; SIGTERM and SIGINT close
  // them. Drawn in software, the scene is on every output, stretched by the
  // compositor (wp_viewporter) where the outputs' sizes differ.
  void DrawAsWallpaper();
  // A top-level window with the compositor's decorations for a saver that
  // runs in a window of its own; its size follows the compositor's, and
  // its close button closes it. The saver draws on it directly.
  WindowHandle CreateFrameWindow(std::int32_t width, std::int32_t height, std::string_view title);

  // For EGL: the connection and a window's surface (nullptr when it has none),
  // and the buffer scale its buffers, of its client area's size, are to
  // have (1 where it cannot be set, and where a viewport sizes the surface).
  wl_display* Display() const { return display_; }
  wl_surface* WaylandSurfaceOf(WindowHandle window);
  std::int32_t BufferScaleOf(WindowHandle window);
  // Readies the surface for its next committed buffer: the scale it is
  // taken at, unless the surface has it already (whoever drew on it before,
  // another context or the software picture, may have left one), and the
  // viewport's destination, where it has one, at the surface's size.
  void PrepareBuffers(WindowHandle window, std::int32_t scale);

  // WindowSurfaces: the screen is also on every output of a wallpaper. A
  // whole picture of the screen is drawn straight into a free buffer of the
  // surface that shows it, when that has the screen's size.
  void SurfaceChanged(WindowHandle window) override;
  PixelSurface* SurfaceOf(WindowHandle window) override;
  WholePicture SurfaceForWholePicture(WindowHandle window, std::int32_t width, std::int32_t height) override;

  // WindowSystem.
  bool IsWindow(WindowHandle window) override {
    return window == kAnotherProcessWindow || Find(window) != nullptr;
  }
  WindowHandle GetForegroundWindow() override { return keyboardFocus_; }
  void SetForegroundWindow(WindowHandle) override {}  // the compositor alone gives the keyboard
  WindowHandle GetParent(WindowHandle window) override;
  // Its own windows, and another process's full-screen window on this
  // compositor by the claim it holds (kAnotherProcessWindow: nothing more
  // of it can be reached, and the compositor alone could raise it).
  WindowHandle FindWindow(std::string_view className, std::string_view title) override;
  bool GetClientRect(WindowHandle window, WindowRect& rect) override;
  // 96 per unit of the window's buffer scale; without a window, of the main output's.
  std::int32_t DpiForWindow(WindowHandle window) override;
  WindowRect ScreenRect() override;
  WindowHandle CreateWindowEx(const WindowCreation& creation) override;
  void SetCursorNone() override;
  std::intptr_t DialogBoxParam(ModuleHandle module, std::uint32_t templateId, WindowHandle parent,
                               DialogProcedure& procedure) override;

  // A wl_surface with its role and its buffers (the listeners' data).
  struct NativeSurface;

 private:
  struct WaylandWindow final : WindowState {
    std::unique_ptr<NativeSurface> native;  // its wl_surface once shown
    WindowClaim claim;  // a full-screen window's, by which other processes find it
  };

  WaylandWindowSystem(wl_display* display, Clock& clock, std::string commandLine);
  friend struct WaylandListeners;
  static constexpr const char* kAppId = "glimmerdash";

  WaylandWindow* Find(WindowHandle window) {
    return static_cast<WaylandWindow*>(LinuxWindowSystem::Find(window));
  }
  WaylandWindow& Add(WindowHandle window, std::unique_ptr<WaylandWindow> state) {
    return static_cast<WaylandWindow&>(LinuxWindowSystem::Add(window, std::move(state)));
  }
  static WaylandWindow& Of(WindowState& state) { return static_cast<WaylandWindow&>(state); }
  WindowHandle NewHandle() { return nextHandle_++; }
  std::string ClaimName(std::string_view className, std::string_view title) const;
  // Below every handle of our own.
  static constexpr WindowHandle kAnotherProcessWindow = 1;

  // Outputs, scales and covers (wayland_outputs.cpp).
  void OutputAdded(std::uint32_t name, std::uint32_t version);
  void OutputDescribed();
  // Asks xdg-output for the output's place in the layout, once both are known.
  void AskPlace(OutputList::Output& output);
  // The full-screen window's surface, whose output has gone, onto the main
  // output of those left, taking its cover's place; once one is described.
  void MoveSceneToMainOutput();
  // The full-screen window's layer surface let go with its output.
  void SceneOutputGone(NativeSurface& native);
  void GlobalRemoved(std::uint32_t name);
  void SurfaceEntered(NativeSurface& native, wl_output* output);
  void SurfaceLeft(NativeSurface& native, wl_output* output);
  // The scale a surface's buffers are to have, in 120ths: the compositor's
  // preferred one where it says it, else the largest of its outputs'
  // (before it is on one, the output it was made for, else the main one).
  std::int32_t ScaleFor(NativeSurface& native);
  // Whole, or the layout's scale where surfaces can take fractions of one:
  // the pixels over xdg-output's logical size.
  std::int32_t ScaleOfOutput(const OutputList::Output& output, bool fractions) const;
  std::int32_t MainOutputScale() const;
  bool OffersFractionalScales() const { return fractionalScales_ != nullptr && viewporter_ != nullptr; }
  // A window's surface sized by the scale the compositor prefers for it, fractions too, where it offers them.
  void AskPreferredScale(NativeSurface& native);
  void PreferredScaleChanged(NativeSurface& native, std::int32_t scale);
  void ScaleSettled(NativeSurface& native);
  // The scale of a window's surface, in 120ths (1 without one).
  std::int32_t ScaleOf(WindowHandle window);
  // A new scale from its outputs: the window's size follows it.
  void FollowScale(NativeSurface& native);
  // Covers the outputs without a surface of the full-screen window, when
  // there is one; without a layer shell, a scene whose output has gone is
  // first put full screen on the main output, in place of its cover.
  void CoverOutputs();

  // Surfaces and their roles (surface_roles.cpp).
  std::unique_ptr<NativeSurface> MakeSurface(WindowHandle window);
  // An xdg_toplevel; the decoration manager is asked for the compositor's frame.
  void MakeToplevel(NativeSurface& native, std::string_view title);
  void MakeLayerSurface(NativeSurface& native, const OutputList::Output& output, bool scene);
  // A black cover without a layer shell: a toplevel full screen on its output.
  void MakeCoverToplevel(NativeSurface& cover, const OutputList::Output& output);
  // Its wl_surface goes once the events already read have been dispatched.
  void DestroySurface(std::unique_ptr<NativeSurface>& native);
  void DestroyRetiredSurfaces();
  // Dispatches until the surface has had its first configure (or the compositor has gone).
  void AwaitConfigure(const NativeSurface& native);
  void Configured(NativeSurface& native, std::int32_t width, std::int32_t height);
  // The window's client area becomes the surface's size in its buffers' pixels.
  void FollowSize(NativeSurface& native, WaylandWindow& state, bool first);
  void ClosedByCompositor(NativeSurface& native);

  // What the surfaces show (surface_pictures.cpp).
  void Present(WindowHandle window, WindowState& state, PixelSurface& picture) override;
  // The window drawn on, else the full-screen one; else the main output.
  WindowRect ScreenSurfaceRect() override;
  // The surface of that window, whose picture the screen is; nullptr when it has none.
  NativeSurface* ScreenShownBy();
  // Puts the picture into a free buffer and commits it, asking for the next frame callback.
  void Commit(NativeSurface& native, const PixelSurface& picture);
  // The size a sized surface's buffers have, the scale they are drawn at
  // (in 120ths) and their buffer scale: its pixels at its own scale, or past
  // what a compositor shows, at the largest whole scale that fits, which the
  // compositor enlarges (0: none fits).
  struct BufferShape {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t drawnScale = 0;
    std::int32_t bufferScale = 0;
  };
  BufferShape ShapeOf(const NativeSurface& native) const;
  // A viewport's destination at the surface's size, when it has changed.
  void SizeDestination(NativeSurface& native);
  // A surface no buffer of which fits in a wl_shm pool: one line, and the
  // message loop ends with 1.
  void CannotShow(std::int64_t width, std::int64_t height);
  // Commits the picture now if the compositor has asked for a frame, else once it does.
  void ShowWhenAsked(NativeSurface& native, const PixelSurface& picture);
  // What the surface shows: its window's picture, a wallpaper's scene, or none (black).
  const PixelSurface* PictureOf(const NativeSurface& native);
  void FrameDone(NativeSurface& native);

  // Which windows no output shows (unseen_windows.cpp): a compositor asks
  // for no frame of a surface it does not show (an output powered off, a
  // surface covered whole), so a surface whose frame callback is long
  // overdue is unseen, and a window is when all of its surfaces are.
  static constexpr std::uint32_t kUnseenAfterMs = 100;
  bool Unseen(const NativeSurface& native);
  void PauseUnseenWindows();
  // The window a surface shows the picture of: a wallpaper's covers show its scene.
  WindowHandle PictureWindowOf(const NativeSurface& native) const;

  // The session lock (session_lock.cpp).
  void MakeLockSurface(NativeSurface& native, const OutputList::Output& output);
  void LockEnded(bool locked);
  // The keyboard's repeats, the verdict and the prompt, on every pass of the loop.
  void TickLock();
  void ShowPrompt();

  // The seat's keyboard and pointer (wayland_seat.cpp).
  void SeatCapabilities(wl_seat* seat, std::uint32_t capabilities);
  void SeatRemoved();
  void KeymapReceived(std::uint32_t format, std::int32_t fd, std::uint32_t size);
  void ModifiersChanged(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
  void KeyboardEntered(wl_surface* surface);
  void KeyboardLeft(wl_surface* surface);
  // Once the events read are dispatched: a full-screen window whose surfaces
  // all lost the keyboard is deactivated (the keyboard moving between them is not).
  void KeyboardSettled();
  void KeyChanged(std::uint32_t key, bool pressed);
  void RepeatInfoChanged(std::int32_t perSecond, std::int32_t delayMs);
  void PointerEntered(std::uint32_t serial, wl_surface* surface, double x, double y);
  void PointerLeft();
  void PointerMoved(double x, double y);
  void PointerButton(std::uint32_t time, std::uint32_t button, bool pressed);
  void HideCursorOver(std::uint32_t serial);
  WindowHandle WindowOf(wl_surface* surface) const;
  bool TakesInput(WindowHandle window);

  // The compositor's side of the message loop (wayland_event_loop.cpp): reads
  // and dispatches what it has sent, waiting up to `timeoutMs` (none: no
  // limit) for something to come.
  void Pump(std::optional<std::uint32_t> timeoutMs);
  void ReadEvents() override { Pump(0); }
  void WaitForEvents(std::optional<std::uint32_t> deadline) override { Pump(MsUntil(deadline)); }
  [[noreturn]] void CompositorGone();

  // Its surface and covers, the focus and the window drawn on let go.
  void DestroyNative(WindowHandle window, WindowState& state) override;

  wl_display* display_;
  std::string displayName_;  // as asked for; empty: $WAYLAND_DISPLAY
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  std::uint32_t compositorVersion_ = 0;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* wmBase_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  zxdg_decoration_manager_v1* decorations_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  wp_fractional_scale_manager_v1* fractionalScales_ = nullptr;
  wl_subcompositor* subcompositor_ = nullptr;
  zxdg_output_manager_v1* outputPlaces_ = nullptr;
  ext_session_lock_manager_v1* lockManager_ = nullptr;
  ext_session_lock_v1* lock_ = nullptr;
  bool locked_ = false;  // from the compositor's locked event until unlocked
  LockKeyboard* lockKeyboard_ = nullptr;
  LockController* lockController_ = nullptr;
  // wl_keyboard's repeat, kept for a lock taken after it was said (Wayland's default until then).
  std::int32_t repeatPerSecond_ = 25;
  std::int32_t repeatDelayMs_ = 600;
  std::unique_ptr<PromptSurface> prompt_;
  wl_seat* seat_ = nullptr;
  std::uint32_t seatName_ = 0;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  xkb_context* xkb_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* keyState_ = nullptr;
  OutputList outputs_;
  std::map<std::uint32_t, std::unique_ptr<NativeSurface>> covers_;  // by output name
  WindowHandle fullScreenWindow_ = kNoWindow;

  WindowHandle nextHandle_ = 0x100;

  WindowHandle keyboardFocus_ = kNoWindow;
  WindowHandle keyboardLeft_ = kNoWindow;  // left since the events were last dispatched
  WindowHandle pointerFocus_ = kNoWindow;
  std::uint32_t pointerSerial_ = 0;
  int pointerX_ = 0;
  int pointerY_ = 0;
  HeldButtons heldButtons_;
  DoubleClicks doubleClicks_;
  bool cursorHidden_ = false;
  bool wallpaper_ = false;
  bool cannotShow_ = false;
  int signalPipe_ = -1;  // read end: a termination signal came
  // Destroyed surfaces' wl_surfaces, which an event read but not yet dispatched may name.
  std::vector<wl_surface*> retiredSurfaces_;
};
