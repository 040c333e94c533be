/*
 * Connects to a Wayland compositor, creates and finds windows on it, and takes everything down
 * again. Open collects the globals through the registry's listener and returns an object only when
 * those a window needs are there. A window's state is registered first, then its surface gets a
 * role and its first configure is awaited, and only then does CreateWindowEx call the window's
 * procedure. The prompt and the black covers belong to the full-screen window: DestroyNative lets
 * them go with it, and the destructor releases what is left before the globals it was made from.
 */
#include "platform/wayland/wayland_window_system.h"

#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>

#include "platform/messages.h"
#include "platform/wayland/lock_prompt_surface.h"
#include "platform/wayland/native_surface.h"
#include "platform/wayland/wayland_listeners.h"

std::unique_ptr<WaylandWindowSystem> WaylandWindowSystem::Open(const char* displayName, Clock& clock,
                                                               std::string commandLine) {
  wl_display* display = wl_display_connect(displayName);
  if (!display) return nullptr;
  // The object owns the display from here on, so the early returns below disconnect through its
  // destructor.
  std::unique_ptr<WaylandWindowSystem> windows(new WaylandWindowSystem(display, clock, std::move(commandLine)));
  windows->displayName_ = displayName ? displayName : "";
  // Events are only dispatched in the round trips below, so no global announced since the
  // constructor asked for the registry is missed.
  wl_registry_add_listener(windows->registry_, &WaylandListeners::kRegistry, windows.get());
  // The globals, then what the outputs and the seat say of themselves.
  for (int round = 0; round < 2; ++round) {
    if (wl_display_roundtrip(display) < 0) return nullptr;
  }
  if (!windows->compositor_ || !windows->shm_ || !windows->wmBase_) return nullptr;
  return windows;
}

WaylandWindowSystem::WaylandWindowSystem(wl_display* display, Clock& clock, std::string commandLine)
    : LinuxWindowSystem(clock, std::move(commandLine)),
      display_(display),
      registry_(wl_display_get_registry(display)),
      xkb_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

// Surfaces go before the globals that made them: xdg-shell, for one, makes it an error to destroy
// xdg_wm_base while its surfaces live.
WaylandWindowSystem::~WaylandWindowSystem() {
  prompt_.reset();
  for (auto& [handle, state] : windows_) DestroySurface(Of(*state).native);
  for (auto& [name, cover] : covers_) DestroySurface(cover);
  // DestroySurface only retires a wl_surface, so this must follow both loops above.
  DestroyRetiredSurfaces();
  for (const auto& output : outputs_.All()) {
    if (output.place) zxdg_output_v1_destroy(output.place);
    wl_output_destroy(output.proxy);
  }
  if (outputPlaces_) zxdg_output_manager_v1_destroy(outputPlaces_);
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (pointer_) wl_pointer_destroy(pointer_);
  if (seat_) wl_seat_destroy(seat_);
  if (keyState_) xkb_state_unref(keyState_);
  if (keymap_) xkb_keymap_unref(keymap_);
  if (xkb_) xkb_context_unref(xkb_);
  if (fractionalScales_) wp_fractional_scale_manager_v1_destroy(fractionalScales_);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (subcompositor_) wl_subcompositor_destroy(subcompositor_);
  // A lock still held is left as it is: the compositor keeps the session
  // locked after we are gone, and destroying it now would be an error.
  if (lockManager_) ext_session_lock_manager_v1_destroy(lockManager_);
  if (decorations_) zxdg_decoration_manager_v1_destroy(decorations_);
  if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
  if (wmBase_) xdg_wm_base_destroy(wmBase_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  wl_registry_destroy(registry_);
  // Disconnecting does not send what is still buffered, so the destroy requests are flushed first.
  wl_display_flush(display_);
  wl_display_disconnect(display_);
  if (signalPipe_ >= 0) close(signalPipe_);
}

WindowHandle WaylandWindowSystem::CreateFrameWindow(std::int32_t width, std::int32_t height, std::string_view title) {
  const WindowHandle window = NewHandle();
  auto state = std::make_unique<WaylandWindow>();
  DescribeFrame(*state, kAppId, title, width, height);
  state->native = MakeSurface(window);
  AskPreferredScale(*state->native);
  MakeToplevel(*state->native, title);
  // A commit without a buffer asks for the first configure, before which xdg-shell allows no
  // buffer to be attached.
  wl_surface_commit(state->native->surface);
  // Taken before the state is moved; it stays valid because the surface lives on the heap and only
  // its owner changes.
  NativeSurface& native = *state->native;
  Add(window, std::move(state));
  // Marks the one window that CreateWindowEx accepts as the parent of a child window.
  drawOn_ = window;
  AwaitConfigure(native);
  return window;
}

// Windows.

WindowHandle WaylandWindowSystem::GetParent(WindowHandle window) {
  const WaylandWindow* state = Find(window);
  return state ? state->parent : kNoWindow;
}

WindowHandle WaylandWindowSystem::FindWindow(std::string_view className, std::string_view title) {
  // Our own windows come first, so one that holds a claim is returned by its real handle and not
  // as another process's.
  for (const auto& [handle, state] : windows_) {
    if (state->className == className && state->title == title) return handle;
  }
  return WindowClaim::Held(ClaimName(className, title)) ? kAnotherProcessWindow : kNoWindow;
}

// FindWindow and CreateWindowEx must both build the name here, or a claim made by one process
// would not be found by another. The display is part of it, which keeps savers on different
// compositors apart.
std::string WaylandWindowSystem::ClaimName(std::string_view className, std::string_view title) const {
  return WindowClaim::Name(displayName_.empty() ? nullptr : displayName_.c_str(), className, title);
}

bool WaylandWindowSystem::GetClientRect(WindowHandle window, WindowRect& rect) {
  const WaylandWindow* state = Find(window);
  if (!state) return false;
  rect = {0, 0, state->width, state->height};
  return true;
}

WindowRect WaylandWindowSystem::ScreenRect() {
  const OutputList::Output* main = outputs_.Main();
  if (!main) return {0, 0, 0, 0};
  return {0, 0, OutputList::PixelWidth(*main), OutputList::PixelHeight(*main)};
}

// Returns kNoWindow for an unknown class, for a child whose parent is not the window drawn on,
// when WM_CREATE answers -1, and when the procedure destroys its window while being called.
WindowHandle WaylandWindowSystem::CreateWindowEx(const WindowCreation& creation) {
  const WindowClass* windowClass = classes_.Find(creation.className);
  if (!windowClass) return kNoWindow;
  const bool child = (creation.style & msg::kWsChild) != 0;
  WindowHandle window = kNoWindow;
  if (child) {
    // A surface shows one picture: the saver's window inside the frame is the frame itself.
    WaylandWindow* frame = drawOn_ && creation.parent == *drawOn_ ? Find(*drawOn_) : nullptr;
    if (!frame) return kNoWindow;
    // The child has no handle of its own: the caller gets the frame's back, so destroying the
    // child destroys the frame.
    window = creation.parent;
    TakeChildClass(*frame, *windowClass, creation.parent);
  } else {
    window = NewHandle();
    auto state = std::make_unique<WaylandWindow>();
    Describe(*state, *windowClass, creation);
    Add(window, std::move(state));
  }

  // The surface and its role come first: a GL device starts on it at WM_CREATE.
  WaylandWindow* state = Find(window);
  // A child uses the surface its frame already has, and a window created without the visible style
  // gets none here.
  if (!child && (creation.style & msg::kWsVisible) != 0) {
    state->native = MakeSurface(window);
    AskPreferredScale(*state->native);
    const OutputList::Output* main = outputs_.Main();
    // The lock comes before the layer shell, because a locked compositor shows only lock surfaces.
    if (state->fullScreen && locked_ && main) {
      MakeLockSurface(*state->native, *main);
    } else if (state->fullScreen && layerShell_ && main) {
      MakeLayerSurface(*state->native, *main, true);
    } else {
      MakeToplevel(*state->native, creation.title);
      if (state->fullScreen) {
        // With no output known, null leaves the choice to the compositor.
        state->native->output = main ? main->proxy : nullptr;
        xdg_toplevel_set_fullscreen(state->native->toplevel, state->native->output);
      }
      wl_surface_commit(state->native->surface);
    }
    if (state->fullScreen) {
      // Set before CoverOutputs, which covers outputs only when there is a full-screen window.
      fullScreenWindow_ = window;
      // The wallpaper is no saver: a saver started beside it (by an idle daemon) must run.
      if (!wallpaper_) state->claim = WindowClaim(ClaimName(state->className, state->title));
      CoverOutputs();
    }
    AwaitConfigure(*state->native);
  }
  if (CallProcedure(window, msg::kCreate, 0, 0) == -1) {
    DestroyWindow(window);
    return kNoWindow;
  }
  // The procedure can destroy the window in WM_CREATE, and again in WM_SHOWWINDOW, so it is looked
  // up afresh after each.
  if (Find(window) && (creation.style & msg::kWsVisible) != 0) CallProcedure(window, msg::kShowWindow, 1, 0);
  return Find(window) ? window : kNoWindow;
}

void WaylandWindowSystem::DestroyNative(WindowHandle window, WindowState& state) {
  if (window == fullScreenWindow_) prompt_.reset();  // it lies over the window's surface
  DestroySurface(Of(state).native);
  if (window == fullScreenWindow_) {
    fullScreenWindow_ = kNoWindow;
    for (auto& [name, cover] : covers_) DestroySurface(cover);
    covers_.clear();
  }
  // No focus may keep a handle whose window is gone. keyboardLeft_ can still name it, but
  // KeyboardSettled checks that the window exists.
  if (keyboardFocus_ == window) keyboardFocus_ = kNoWindow;
  if (pointerFocus_ == window) pointerFocus_ = kNoWindow;
  // An empty drawOn_ equals no handle, so this is also right when nothing is drawn on.
  if (drawOn_ == window) drawOn_.reset();
}
