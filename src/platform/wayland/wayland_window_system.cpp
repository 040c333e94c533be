#include "platform/wayland/wayland_window_system.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "layer-shell-client.h"
#include "platform/linux_windows/frame_rate_line.h"
#include "platform/linux_windows/made_on_first_use.h"
#include "platform/messages.h"
#include "platform/wayland/shm_buffers.h"
#include "platform/wayland/shown_surface.h"
#include "viewporter-client.h"
#include "xdg-decoration-client.h"
#include "xdg-shell-client.h"

namespace {

constexpr std::intptr_t kHitClient = 1;  // HTCLIENT
constexpr std::uint32_t kAllEdges = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
constexpr std::uint32_t kExclusiveKeyboard = 1;
constexpr const char* kAppId = "glimmerdash";
constexpr const char* kLayerNamespace = "glimmerdash";

int signalPipeWrite = -1;

void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(signalPipeWrite, &byte, 1);
}


std::intptr_t SizeParameter(std::int32_t width, std::int32_t height) {
  return static_cast<std::intptr_t>((height & 0xFFFF) << 16 | (width & 0xFFFF));
}

}  // namespace


// The C callbacks of every listener, handing on to the window system.
struct WaylandListeners {
  using System = WaylandWindowSystem;
  using Shown = WaylandWindowSystem::Shown;

  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
    auto* self = static_cast<System*>(data);
    const auto bind = [&](const wl_interface* wanted, std::uint32_t most) {
      return wl_registry_bind(registry, name, wanted, std::min(version, most));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
      self->compositorVersion_ = std::min(version, 4u);
      self->compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
      self->shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
      self->wmBase_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 1));
      xdg_wm_base_add_listener(self->wmBase_, &kWmBase, self);
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
      self->layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 1));
    } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0) {
      self->decorations_ = static_cast<zxdg_decoration_manager_v1*>(bind(&zxdg_decoration_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
      self->viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_) {
      self->seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
      self->seatName_ = name;
      wl_seat_add_listener(self->seat_, &kSeat, self);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
      self->OutputAdded(name, version);
    }
  }
  static void GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    static_cast<System*>(data)->GlobalRemoved(name);
  }
  static constexpr wl_registry_listener kRegistry{&Global, &GlobalRemove};

  static void Ping(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
  static constexpr xdg_wm_base_listener kWmBase{&Ping};

  static OutputList::Output* OutputOf(void* data, wl_output* output) {
    return static_cast<System*>(data)->outputs_.Find(output);
  }
  static void Geometry(void* data, wl_output* output, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                       std::int32_t, const char*, const char*, std::int32_t transform) {
    if (auto* known = OutputOf(data, output)) known->transform = transform;
  }
  static void Mode(void* data, wl_output* output, std::uint32_t flags, std::int32_t width, std::int32_t height,
                   std::int32_t) {
    auto* known = OutputOf(data, output);
    if (!known || (flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    known->modeWidth = width;
    known->modeHeight = height;
  }
  static void OutputDone(void* data, wl_output* output) {
    auto* known = OutputOf(data, output);
    if (!known) return;
    known->described = true;
    static_cast<System*>(data)->OutputDescribed();
  }
  static void Scale(void* data, wl_output* output, std::int32_t factor) {
    if (auto* known = OutputOf(data, output)) known->scale = factor;
  }
  static void OutputName(void*, wl_output*, const char*) {}
  static constexpr wl_output_listener kOutput{&Geometry, &Mode, &OutputDone, &Scale, &OutputName, &OutputName};

  static void Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    auto* self = static_cast<System*>(data);
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (keyboard && !self->keyboard_) {
      self->keyboard_ = wl_seat_get_keyboard(seat);
      wl_keyboard_add_listener(self->keyboard_, &kKeyboard, self);
    } else if (!keyboard && self->keyboard_) {
      wl_keyboard_destroy(self->keyboard_);
      self->keyboard_ = nullptr;
    }
    if (pointer && !self->pointer_) {
      self->pointer_ = wl_seat_get_pointer(seat);
      wl_pointer_add_listener(self->pointer_, &kPointer, self);
    } else if (!pointer && self->pointer_) {
      wl_pointer_destroy(self->pointer_);
      self->pointer_ = nullptr;
    }
  }
  static void SeatName(void*, wl_seat*, const char*) {}
  static constexpr wl_seat_listener kSeat{&Capabilities, &SeatName};

  static void Keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
    auto* self = static_cast<System*>(data);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
      close(fd);
      return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED) return;
    xkb_keymap* keymap = xkb_keymap_new_from_string(self->xkb_, static_cast<const char*>(text),
                                                    XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (!keymap) return;
    if (self->keyState_) xkb_state_unref(self->keyState_);
    if (self->keymap_) xkb_keymap_unref(self->keymap_);
    self->keymap_ = keymap;
    self->keyState_ = xkb_state_new(keymap);
  }
  static void KeyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
    static_cast<System*>(data)->KeyboardEntered(surface);
  }
  static void KeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
    static_cast<System*>(data)->KeyboardLeft(surface);
  }
  static void Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) static_cast<System*>(data)->KeyPressed(key);
  }
  static void Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                        std::uint32_t locked, std::uint32_t group) {
    auto* self = static_cast<System*>(data);
    if (self->keyState_) xkb_state_update_mask(self->keyState_, depressed, latched, locked, 0, 0, group);
  }
  static void RepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
  static constexpr wl_keyboard_listener kKeyboard{&Keymap, &KeyboardEnter, &KeyboardLeave,
                                                  &Key,    &Modifiers,     &RepeatInfo};

  static void PointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                           wl_fixed_t y) {
    static_cast<System*>(data)->PointerEntered(serial, surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
  }
  static void PointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    auto* self = static_cast<System*>(data);
    self->pointerFocus_ = kNoWindow;
    self->heldButtons_.Clear();
  }
  static void Motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    static_cast<System*>(data)->PointerMoved(wl_fixed_to_double(x), wl_fixed_to_double(y));
  }
  static void Button(void* data, wl_pointer*, std::uint32_t, std::uint32_t time, std::uint32_t button,
                     std::uint32_t state) {
    static_cast<System*>(data)->PointerButton(time, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
  }
  static void Axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
  static void PointerFrame(void*, wl_pointer*) {}
  static void AxisSource(void*, wl_pointer*, std::uint32_t) {}
  static void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
  static void AxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
  // Filled member by member: libwayland adds members as the protocol grows (1.22 and 1.23 did), and the
  // events above the version bound (seat 5) never come, so those members stay null.
  static constexpr wl_pointer_listener kPointer = [] {
    wl_pointer_listener listener{};
    listener.enter = &PointerEnter;
    listener.leave = &PointerLeave;
    listener.motion = &Motion;
    listener.button = &Button;
    listener.axis = &Axis;
    listener.frame = &PointerFrame;
    listener.axis_source = &AxisSource;
    listener.axis_stop = &AxisStop;
    listener.axis_discrete = &AxisDiscrete;
    return listener;
  }();

  static void SurfaceEnter(void* data, wl_surface*, wl_output* output) {
    auto* shown = static_cast<Shown*>(data);
    shown->owner->SurfaceEntered(*shown, output);
  }
  static void SurfaceLeave(void* data, wl_surface*, wl_output* output) {
    auto* shown = static_cast<Shown*>(data);
    shown->owner->SurfaceLeft(*shown, output);
  }
  // The compositor is bound at version 4 at most: no preferred scale or transform events.
  static constexpr wl_surface_listener kSurface = [] {
    wl_surface_listener listener{};
    listener.enter = &SurfaceEnter;
    listener.leave = &SurfaceLeave;
    return listener;
  }();

  static void SurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto* shown = static_cast<Shown*>(data);
    xdg_surface_ack_configure(surface, serial);
    shown->owner->Configured(*shown, shown->askedWidth, shown->askedHeight);
  }
  static constexpr xdg_surface_listener kXdgSurface{&SurfaceConfigure};

  static void ToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
    auto* shown = static_cast<Shown*>(data);
    shown->askedWidth = width;
    shown->askedHeight = height;
  }
  static void ToplevelClose(void* data, xdg_toplevel*) {
    auto* shown = static_cast<Shown*>(data);
    shown->owner->ClosedByCompositor(*shown);
  }
  static void ToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
  static void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
  static constexpr xdg_toplevel_listener kToplevel{&ToplevelConfigure, &ToplevelClose, &ToplevelBounds,
                                                   &ToplevelCapabilities};

  static void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                             std::uint32_t height) {
    auto* shown = static_cast<Shown*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    shown->owner->Configured(*shown, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  }
  static void LayerClosed(void* data, zwlr_layer_surface_v1*) {
    auto* shown = static_cast<Shown*>(data);
    shown->owner->ClosedByCompositor(*shown);
  }
  static constexpr zwlr_layer_surface_v1_listener kLayer{&LayerConfigure, &LayerClosed};

  static void FrameDone(void* data, wl_callback* callback, std::uint32_t) {
    auto* shown = static_cast<Shown*>(data);
    wl_callback_destroy(callback);
    shown->frame = nullptr;
    shown->owner->FrameDone(*shown);
  }
  static constexpr wl_callback_listener kFrame{&FrameDone};
};

std::unique_ptr<WaylandWindowSystem> WaylandWindowSystem::Open(const char* displayName, Clock& clock,
                                                               std::string commandLine) {
  wl_display* display = wl_display_connect(displayName);
  if (!display) return nullptr;
  std::unique_ptr<WaylandWindowSystem> windows(new WaylandWindowSystem(display, clock, std::move(commandLine)));
  wl_registry_add_listener(windows->registry_, &WaylandListeners::kRegistry, windows.get());
  // The globals, then what the outputs and the seat say of themselves.
  for (int round = 0; round < 2; ++round) {
    if (wl_display_roundtrip(display) < 0) return nullptr;
  }
  if (!windows->compositor_ || !windows->shm_ || !windows->wmBase_) return nullptr;
  return windows;
}

WaylandWindowSystem::WaylandWindowSystem(wl_display* display, Clock& clock, std::string commandLine)
    : display_(display),
      clock_(clock),
      commandLine_(std::move(commandLine)),
      registry_(wl_display_get_registry(display)),
      xkb_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

WaylandWindowSystem::~WaylandWindowSystem() {
  for (auto& [handle, state] : windows_) DestroyShown(state.shown);
  for (auto& [name, cover] : covers_) DestroyShown(cover);
  for (const auto& output : outputs_.All()) wl_output_destroy(output.proxy);
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (pointer_) wl_pointer_destroy(pointer_);
  if (seat_) wl_seat_destroy(seat_);
  if (keyState_) xkb_state_unref(keyState_);
  if (keymap_) xkb_keymap_unref(keymap_);
  if (xkb_) xkb_context_unref(xkb_);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (decorations_) zxdg_decoration_manager_v1_destroy(decorations_);
  if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
  if (wmBase_) xdg_wm_base_destroy(wmBase_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  wl_registry_destroy(registry_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
  if (signalPipe_ >= 0) close(signalPipe_);
}

void WaylandWindowSystem::OutputAdded(std::uint32_t name, std::uint32_t version) {
  auto* output = static_cast<wl_output*>(wl_registry_bind(registry_, name, &wl_output_interface, std::min(version, 2u)));
  outputs_.Add(name, output);
  wl_output_add_listener(output, &WaylandListeners::kOutput, this);
  CoverOutputs();
}

void WaylandWindowSystem::GlobalRemoved(std::uint32_t name) {
  if (seat_ && name == seatName_) {
    // The keyboard and the pointer go with their seat; a new seat brings its own.
    if (keyboard_) wl_keyboard_destroy(keyboard_);
    if (pointer_) wl_pointer_destroy(pointer_);
    wl_seat_destroy(seat_);
    keyboard_ = nullptr;
    pointer_ = nullptr;
    seat_ = nullptr;
    keyboardFocus_ = kNoWindow;
    pointerFocus_ = kNoWindow;
    return;
  }
  if (auto cover = covers_.find(name); cover != covers_.end()) {
    DestroyShown(cover->second);
    covers_.erase(cover);
  }
  if (auto gone = outputs_.Remove(name)) {
    for (auto& [handle, state] : windows_) {
      if (!state.shown) continue;
      std::erase(state.shown->entered, gone->proxy);
      if (state.shown->output == gone->proxy) state.shown->output = nullptr;
      FollowScale(*state.shown);
    }
    wl_output_destroy(gone->proxy);
  }
}

void WaylandWindowSystem::OutputDescribed() {
  for (auto& [handle, state] : windows_) {
    if (state.shown) FollowScale(*state.shown);
  }
}

void WaylandWindowSystem::SurfaceEntered(Shown& shown, wl_output* output) {
  if (!output || std::ranges::find(shown.entered, output) != shown.entered.end()) return;
  shown.entered.push_back(output);
  FollowScale(shown);
}

void WaylandWindowSystem::SurfaceLeft(Shown& shown, wl_output* output) {
  std::erase(shown.entered, output);
  FollowScale(shown);
}

// Scales.

std::int32_t WaylandWindowSystem::FirstOutputScale() const {
  const OutputList::Output* first = outputs_.First();
  // wl_surface.set_buffer_scale came with wl_surface 3.
  return compositorVersion_ >= 3 && first ? std::max(first->scale, 1) : 1;
}

std::int32_t WaylandWindowSystem::ScaleFor(Shown& shown) {
  // Black gains nothing from more pixels, nor a wallpaper the compositor stretches.
  if (compositorVersion_ < 3 || shown.coveredOutput != 0) return 1;
  const WindowState* state = Find(shown.window);
  if (!state || state->kind == Kind::Dialog) return shown.scale;
  std::int32_t scale = 0;
  for (wl_output* output : shown.entered) {
    if (const auto* known = outputs_.Find(output)) scale = std::max(scale, known->scale);
  }
  // Before the compositor says where it is: where it was put, else the first output.
  if (scale == 0) {
    const auto* placed = outputs_.Find(shown.output);
    scale = placed ? placed->scale : FirstOutputScale();
  }
  return std::max(scale, 1);
}

void WaylandWindowSystem::FollowScale(Shown& shown) {
  const std::int32_t scale = ScaleFor(shown);
  if (scale == shown.scale) return;
  shown.scale = scale;
  WindowState* state = Find(shown.window);
  // Until its first configure its size is not known; that configure sizes it.
  if (shown.configured && shown.coveredOutput == 0 && state) FollowSize(shown, *state, false);
}

std::int32_t WaylandWindowSystem::BufferScaleOf(WindowHandle window) {
  const WindowState* state = Find(window);
  return state && state->shown ? state->shown->scale : 1;
}

std::int32_t WaylandWindowSystem::DpiForWindow(WindowHandle window) {
  const WindowState* state = Find(window);
  return 96 * (state && state->shown ? state->shown->scale : FirstOutputScale());
}

// Drawing as a wallpaper.

void WaylandWindowSystem::DrawAsWallpaper() {
  wallpaper_ = true;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  signalPipe_ = ends[0];
  signalPipeWrite = ends[1];
  struct sigaction action{};
  action.sa_handler = &OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

// Surfaces and their roles.

std::unique_ptr<WaylandWindowSystem::Shown> WaylandWindowSystem::MakeShown(WindowHandle window) {
  auto shown = std::make_unique<Shown>();
  shown->owner = this;
  shown->window = window;
  shown->surface = wl_compositor_create_surface(compositor_);
  shown->buffers = std::make_unique<ShmBuffers>(shm_);
  // Also the surface's user data, by which input finds its window.
  wl_surface_add_listener(shown->surface, &WaylandListeners::kSurface, shown.get());
  return shown;
}

void WaylandWindowSystem::MakeToplevel(Shown& shown, std::string_view title) {
  shown.xdg = xdg_wm_base_get_xdg_surface(wmBase_, shown.surface);
  xdg_surface_add_listener(shown.xdg, &WaylandListeners::kXdgSurface, &shown);
  shown.toplevel = xdg_surface_get_toplevel(shown.xdg);
  xdg_toplevel_add_listener(shown.toplevel, &WaylandListeners::kToplevel, &shown);
  const std::string name(title);
  xdg_toplevel_set_title(shown.toplevel, name.c_str());
  xdg_toplevel_set_app_id(shown.toplevel, kAppId);
  if (decorations_) {
    shown.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(decorations_, shown.toplevel);
    zxdg_toplevel_decoration_v1_set_mode(shown.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
}

void WaylandWindowSystem::MakeLayerSurface(Shown& shown, const OutputList::Output& output, bool scene) {
  const std::uint32_t layer = wallpaper_ ? ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND : ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY;
  shown.output = output.proxy;
  shown.layer =
      zwlr_layer_shell_v1_get_layer_surface(layerShell_, shown.surface, output.proxy, layer, kLayerNamespace);
  zwlr_layer_surface_v1_add_listener(shown.layer, &WaylandListeners::kLayer, &shown);
  zwlr_layer_surface_v1_set_size(shown.layer, 0, 0);
  zwlr_layer_surface_v1_set_anchor(shown.layer, kAllEdges);
  zwlr_layer_surface_v1_set_exclusive_zone(shown.layer, -1);
  if (wallpaper_) {
    // Clicks pass through to whatever the desktop does with them.
    wl_region* nothing = wl_compositor_create_region(compositor_);
    wl_surface_set_input_region(shown.surface, nothing);
    wl_region_destroy(nothing);
  } else if (scene) {
    zwlr_layer_surface_v1_set_keyboard_interactivity(shown.layer, kExclusiveKeyboard);
  }
  wl_surface_commit(shown.surface);
}

void WaylandWindowSystem::DestroyShown(std::unique_ptr<Shown>& shown) {
  if (!shown) return;
  if (shown->frame) wl_callback_destroy(shown->frame);
  if (shown->decoration) zxdg_toplevel_decoration_v1_destroy(shown->decoration);
  if (shown->toplevel) xdg_toplevel_destroy(shown->toplevel);
  if (shown->xdg) xdg_surface_destroy(shown->xdg);
  if (shown->layer) zwlr_layer_surface_v1_destroy(shown->layer);
  if (shown->viewport) wp_viewport_destroy(shown->viewport);
  shown->buffers.reset();
  wl_surface_destroy(shown->surface);
  shown.reset();
  wl_display_flush(display_);
}

void WaylandWindowSystem::CoverOutputs() {
  if (fullScreenWindow_ == kNoWindow || !layerShell_) return;
  const OutputList::Output* first = outputs_.First();
  for (const auto& output : outputs_.All()) {
    if (&output == first || covers_.contains(output.name)) continue;
    auto cover = MakeShown(fullScreenWindow_);
    cover->coveredOutput = output.name;
    if (wallpaper_ && viewporter_) cover->viewport = wp_viewporter_get_viewport(viewporter_, cover->surface);
    MakeLayerSurface(*cover, output, false);
    covers_.emplace(output.name, std::move(cover));
  }
}

void WaylandWindowSystem::AwaitConfigure(const Shown& shown) {
  while (!shown.configured) {
    if (wl_display_roundtrip(display_) < 0) CompositorGone();
  }
}

WaylandWindowSystem::WindowState* WaylandWindowSystem::Find(WindowHandle window) {
  const auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : &found->second;
}

wl_surface* WaylandWindowSystem::WaylandSurfaceOf(WindowHandle window) {
  WindowState* state = Find(window);
  return state && state->shown ? state->shown->surface : nullptr;
}

void WaylandWindowSystem::LeavePictureToGl(WindowHandle window) {
  if (WindowState* state = Find(window)) {
    state->glPicture = true;
    state->showing = nullptr;
  }
}

WindowHandle WaylandWindowSystem::CreateFrameWindow(std::int32_t width, std::int32_t height, std::string_view title) {
  const WindowHandle window = NewHandle();
  WindowState state;
  state.kind = Kind::Frame;
  state.className = kAppId;
  state.title = title;
  state.width = width;
  state.height = height;
  state.shown = MakeShown(window);
  MakeToplevel(*state.shown, title);
  wl_surface_commit(state.shown->surface);
  Shown& shown = *state.shown;
  windows_.emplace(window, std::move(state));
  drawOn_ = window;
  AwaitConfigure(shown);
  return window;
}

// Pictures.

PixelSurface* WaylandWindowSystem::SurfaceOf(WindowHandle window) {
  if (window != kNoWindow) {
    WindowState* state = Find(window);
    return state ? MadeOnFirstUse(state->surface, state->createdWidth, state->createdHeight) : nullptr;
  }
  // The frame drawn on is the whole screen of a saver in a window; the
  // full-screen window's client area, the first output's in its pixels.
  WindowRect screen{};
  const WindowHandle sizedBy = drawOn_ ? *drawOn_ : fullScreenWindow_;
  if (!screen_.Empty() || !GetClientRect(sizedBy, screen)) screen = ScreenRect();
  return MadeOnFirstUse(screen_, screen.right, screen.bottom);
}

void WaylandWindowSystem::SurfaceChanged(WindowHandle window) {
  WindowState* state = Find(window);
  const bool framed = window == kNoWindow || (state && state->kind != Kind::Dialog);
  PixelSurface* picture = window == kNoWindow ? &screen_ : state ? &state->surface : nullptr;
  if (!picture) return;
  if (frameRate_ && framed) frameRate_->DrawOver(*picture);
  if (window != kNoWindow) {
    Show(window, *picture);
    return;
  }
  // The screen shows through every saver window, and a wallpaper's on every output.
  for (auto& [handle, each] : windows_) {
    if (each.kind != Kind::Dialog && each.procedure) Show(handle, *picture);
  }
  if (wallpaper_) {
    for (auto& [name, cover] : covers_) ShowWhenAsked(*cover, *picture);
  }
}

void WaylandWindowSystem::Show(WindowHandle window, PixelSurface& surface) {
  WindowState* state = Find(window);
  if (!state || state->glPicture || !state->shown) return;
  state->showing = &surface;
  ShowWhenAsked(*state->shown, surface);
}

void WaylandWindowSystem::ShowWhenAsked(Shown& shown, const PixelSurface& picture) {
  // Until the compositor asks for a frame, this one would never be seen.
  if (!shown.configured || shown.frame) {
    shown.pending = true;
    return;
  }
  Commit(shown, picture);
}

const PixelSurface* WaylandWindowSystem::PictureOf(const Shown& shown) {
  if (shown.coveredOutput != 0) {
    // A wallpaper's drawn in software is on every output; a cover is otherwise black.
    const WindowState* scene = Find(fullScreenWindow_);
    return wallpaper_ && scene && !scene->glPicture && !screen_.Empty() ? &screen_ : nullptr;
  }
  const WindowState* state = Find(shown.window);
  return state && !state->glPicture ? state->showing : nullptr;
}

void WaylandWindowSystem::Commit(Shown& shown, const PixelSurface& picture) {
  // A stretched surface's buffer is the picture; the compositor stretches it to the output.
  const bool stretched = shown.viewport && !picture.Empty();
  const bool sized = !stretched && shown.width > 0 && shown.height > 0;
  const std::int32_t scale = sized ? shown.scale : 1;
  const std::int32_t width = sized ? shown.width * scale : picture.width;
  const std::int32_t height = sized ? shown.height * scale : picture.height;
  const ShmBuffers::Free free = shown.buffers->Next(width, height);
  if (!free.pixels) {
    shown.pending = true;
    return;
  }
  CopyOpaque(free.pixels, width, height, picture);
  if (scale != shown.committedScale) {
    wl_surface_set_buffer_scale(shown.surface, scale);
    shown.committedScale = scale;
  }
  wl_surface_attach(shown.surface, free.buffer, 0, 0);
  if (compositorVersion_ >= 4) {
    wl_surface_damage_buffer(shown.surface, 0, 0, width, height);
  } else {
    wl_surface_damage(shown.surface, 0, 0, width, height);
  }
  shown.frame = wl_surface_frame(shown.surface);
  wl_callback_add_listener(shown.frame, &WaylandListeners::kFrame, &shown);
  wl_surface_commit(shown.surface);
  shown.buffers->Attached(free.buffer);
  shown.pending = false;
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) CompositorGone();
}


void WaylandWindowSystem::Configured(Shown& shown, std::int32_t width, std::int32_t height) {
  const bool first = !shown.configured;
  shown.configured = true;
  if (shown.coveredOutput != 0) {
    const bool resized = width != shown.width || height != shown.height;
    shown.width = width;
    shown.height = height;
    if (shown.viewport && width > 0 && height > 0) wp_viewport_set_destination(shown.viewport, width, height);
    const PixelSurface* picture = PictureOf(shown);
    if ((first || resized) && !shown.frame) Commit(shown, picture ? *picture : PixelSurface());
    return;
  }
  WindowState* state = Find(shown.window);
  if (!state) return;
  if (first) shown.scale = ScaleFor(shown);
  const bool sizedByCompositor = shown.layer || state->fullScreen || state->kind == Kind::Frame;
  if (!sizedByCompositor) {
    shown.width = state->width / shown.scale;  // a dialog's size is fixed
    shown.height = state->height / shown.scale;
  } else if (shown.layer || (width > 0 && height > 0)) {
    shown.width = width;
    shown.height = height;
  } else if (first) {
    // A toplevel the compositor leaves the size of keeps its own: a frame's
    // asked size, in surface units; a full-screen window's, in pixels.
    const std::int32_t units = state->fullScreen ? shown.scale : 1;
    shown.width = std::max(state->width / units, 1);
    shown.height = std::max(state->height / units, 1);
  }
  FollowSize(shown, *state, first);
}

void WaylandWindowSystem::FollowSize(Shown& shown, WindowState& state, bool first) {
  const std::int32_t width = shown.width * shown.scale;
  const std::int32_t height = shown.height * shown.scale;
  const bool resized = width != state.width || height != state.height;
  if (resized && state.kind != Kind::Dialog) {
    state.width = width;
    state.height = height;
    // The screen is the window drawn on or the full-screen one's picture: made again at the new size when next asked for.
    if ((drawOn_ && shown.window == *drawOn_) || shown.window == fullScreenWindow_) screen_ = PixelSurface();
    queue_.Post(Message{shown.window, msg::kSize, 0, SizeParameter(state.width, state.height)});
  }
  if (first || resized) InvalidateRect(shown.window);
  if (const PixelSurface* picture = PictureOf(shown); picture && !shown.frame) Commit(shown, *picture);
}

void WaylandWindowSystem::FrameDone(Shown& shown) {
  if (!shown.pending) return;
  if (const PixelSurface* picture = PictureOf(shown)) Commit(shown, *picture);
}

void WaylandWindowSystem::ClosedByCompositor(Shown& shown) {
  if (shown.coveredOutput != 0) {
    // Its output has gone; a new output gets a new cover.
    const std::uint32_t output = shown.coveredOutput;
    auto cover = covers_.find(output);
    if (cover != covers_.end()) {
      DestroyShown(cover->second);
      covers_.erase(cover);
    }
    return;
  }
  if (Find(shown.window)) queue_.Post(Message{shown.window, msg::kClose, 0, 0});
}

// Windows.

WindowHandle WaylandWindowSystem::GetParent(WindowHandle window) {
  const WindowState* state = Find(window);
  return state ? state->parent : kNoWindow;
}

WindowHandle WaylandWindowSystem::FindWindow(std::string_view className, std::string_view title) {
  for (const auto& [handle, state] : windows_) {
    if (state.className == className && state.title == title) return handle;
  }
  return kNoWindow;
}

bool WaylandWindowSystem::GetClientRect(WindowHandle window, WindowRect& rect) {
  const WindowState* state = Find(window);
  if (!state) return false;
  rect = {0, 0, state->width, state->height};
  return true;
}

void WaylandWindowSystem::InvalidateRect(WindowHandle window) {
  if (Find(window) && !queue_.Find(window, msg::kPaint, msg::kPaint, false, clock_.TickCount())) {
    queue_.PostInput(Message{window, msg::kPaint, 0, 0});
  }
}

WindowRect WaylandWindowSystem::ScreenRect() {
  const OutputList::Output* first = outputs_.First();
  if (!first) return {0, 0, 0, 0};
  return {0, 0, OutputList::PixelWidth(*first), OutputList::PixelHeight(*first)};
}

WindowHandle WaylandWindowSystem::CreateWindowEx(const WindowCreation& creation) {
  const WindowClass* windowClass = classes_.Find(creation.className);
  if (!windowClass) return kNoWindow;
  const bool child = (creation.style & msg::kWsChild) != 0;
  WindowHandle window = kNoWindow;
  if (child) {
    // A surface shows one picture: the saver's window inside the frame is the frame itself.
    WindowState* frame = drawOn_ && creation.parent == *drawOn_ ? Find(*drawOn_) : nullptr;
    if (!frame) return kNoWindow;
    window = *drawOn_;
    frame->className = windowClass->className;
    frame->classStyle = windowClass->style;
    frame->procedure = windowClass->procedure;
    frame->parent = creation.parent;
    frame->createdWidth = frame->width;
    frame->createdHeight = frame->height;
  } else {
    window = NewHandle();
    WindowState state;
    state.className = windowClass->className;
    state.title = creation.title;
    state.classStyle = windowClass->style;
    state.procedure = windowClass->procedure;
    state.parent = creation.parent;
    state.fullScreen = (creation.extendedStyle & msg::kWsExTopmost) != 0;
    state.width = creation.width;
    state.height = creation.height;
    state.createdWidth = std::max(creation.width, 0);
    state.createdHeight = std::max(creation.height, 0);
    windows_.emplace(window, std::move(state));
  }

  // The surface and its role come first: a GL device starts on it at WM_CREATE.
  WindowState* state = Find(window);
  if (!child && (creation.style & msg::kWsVisible) != 0) {
    state->shown = MakeShown(window);
    const OutputList::Output* first = outputs_.First();
    if (state->fullScreen && layerShell_ && first) {
      MakeLayerSurface(*state->shown, *first, true);
    } else {
      MakeToplevel(*state->shown, creation.title);
      if (state->fullScreen) {
        state->shown->output = first ? first->proxy : nullptr;
        xdg_toplevel_set_fullscreen(state->shown->toplevel, state->shown->output);
      }
      wl_surface_commit(state->shown->surface);
    }
    if (state->fullScreen) {
      fullScreenWindow_ = window;
      CoverOutputs();
    }
    AwaitConfigure(*state->shown);
  }
  if (CallProcedure(window, msg::kCreate, 0, 0) == -1) {
    DestroyWindow(window);
    return kNoWindow;
  }
  if (Find(window) && (creation.style & msg::kWsVisible) != 0) CallProcedure(window, msg::kShowWindow, 1, 0);
  return Find(window) ? window : kNoWindow;
}

void WaylandWindowSystem::SetCursorNone() {
  if (wallpaper_) return;
  cursorHidden_ = true;
  if (pointerFocus_ != kNoWindow) HideCursorOver(pointerSerial_);
}

void WaylandWindowSystem::HideCursorOver(std::uint32_t serial) {
  const WindowState* state = Find(pointerFocus_);
  if (pointer_ && cursorHidden_ && state && state->kind == Kind::Saver) {
    wl_pointer_set_cursor(pointer_, serial, nullptr, 0, 0);
  }
}

// Input.

WindowHandle WaylandWindowSystem::WindowOf(wl_surface* surface) const {
  if (!surface) return kNoWindow;
  // Only surfaces made here carry a Shown; the compositor names no others.
  const auto* shown = static_cast<const Shown*>(wl_surface_get_user_data(surface));
  return shown ? shown->window : kNoWindow;
}

bool WaylandWindowSystem::TakesInput(WindowHandle window) { return !wallpaper_ && Find(window) != nullptr; }

void WaylandWindowSystem::QueueInput(WindowHandle window, const InputMessage& input) {
  queue_.PostInput(Message{window, input.message, input.wParam, input.lParam});
}

void WaylandWindowSystem::KeyboardEntered(wl_surface* surface) {
  const WindowHandle window = WindowOf(surface);
  if (!TakesInput(window)) return;
  keyboardFocus_ = window;
  const WindowState* state = Find(window);
  if (state->fullScreen && state->shown && state->shown->toplevel) QueueInput(window, {msg::kActivateApp, 1, 0});
}

void WaylandWindowSystem::KeyboardLeft(wl_surface* surface) {
  const WindowHandle window = WindowOf(surface);
  if (keyboardFocus_ == window) keyboardFocus_ = kNoWindow;
  if (!TakesInput(window)) return;
  // A full-screen window among the others loses the activation with the keyboard.
  const WindowState* state = Find(window);
  if (state->fullScreen && state->shown && state->shown->toplevel) QueueInput(window, {msg::kActivateApp, 0, 0});
}

void WaylandWindowSystem::KeyPressed(std::uint32_t key) {
  if (!keyState_ || !TakesInput(keyboardFocus_)) return;
  // xkbcommon numbers keys as X does, from 8 above the kernel's codes.
  const xkb_keysym_t symbol = xkb_state_key_get_one_sym(keyState_, key + 8);
  const bool alt = xkb_state_mod_name_is_active(keyState_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
  QueueInput(keyboardFocus_, KeyDownMessage(symbol, key, alt));
}

void WaylandWindowSystem::PointerEntered(std::uint32_t serial, wl_surface* surface, double x, double y) {
  const WindowHandle window = WindowOf(surface);
  pointerSerial_ = serial;
  if (!TakesInput(window)) return;
  pointerFocus_ = window;
  HideCursorOver(serial);
  PointerMoved(x, y);
}

void WaylandWindowSystem::PointerMoved(double x, double y) {
  // Surface units to the window's pixels.
  const std::int32_t scale = BufferScaleOf(pointerFocus_);
  pointerX_ = static_cast<int>(x * scale);
  pointerY_ = static_cast<int>(y * scale);
  const WindowHandle window = pointerFocus_;
  if (!TakesInput(window)) return;
  CallProcedure(window, msg::kSetCursor, window, kHitClient | static_cast<std::intptr_t>(msg::kMouseMove) << 16);
  if (!Find(window)) return;
  const bool shift = keyState_ && xkb_state_mod_name_is_active(keyState_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
  const bool control = keyState_ && xkb_state_mod_name_is_active(keyState_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
  QueueInput(window, {msg::kMouseMove, heldButtons_.KeyState(shift, control), PointerPosition(pointerX_, pointerY_)});
}

void WaylandWindowSystem::PointerButton(std::uint32_t time, std::uint32_t code, bool pressed) {
  const WindowHandle window = pointerFocus_;
  const auto button = ButtonOfEventCode(code);
  if (!button || !TakesInput(window)) return;
  const bool shift = keyState_ && xkb_state_mod_name_is_active(keyState_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
  const bool control = keyState_ && xkb_state_mod_name_is_active(keyState_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
  if (pressed) {
    heldButtons_.Press(*button);
    const bool doubleClick = (Find(window)->classStyle & msg::kCsDblClks) != 0 &&
                             doubleClicks_.IsDoubleClick(window, code, time, pointerX_, pointerY_);
    QueueInput(window, {ButtonDownMessage(*button, doubleClick), heldButtons_.KeyState(shift, control),
                        PointerPosition(pointerX_, pointerY_)});
  } else {
    heldButtons_.Release(*button);
    QueueInput(window, {ButtonUpMessage(*button), heldButtons_.KeyState(shift, control),
                        PointerPosition(pointerX_, pointerY_)});
  }
}

// Messages.

[[noreturn]] void WaylandWindowSystem::CompositorGone() {
  const int error = wl_display_get_error(display_);
  if (error == EPROTO) {
    std::fputs("glimmerdash: the Wayland compositor ended the connection for a protocol error\n", stderr);
  } else {
    std::fputs("glimmerdash: the Wayland compositor has gone away\n", stderr);
  }
  std::fflush(stderr);
  std::_Exit(1);
}

void WaylandWindowSystem::Pump(std::optional<std::uint32_t> timeoutMs) {
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) CompositorGone();
  }
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    CompositorGone();
  }
  pollfd waits[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {signalPipe_, POLLIN, 0}};
  const int count = signalPipe_ >= 0 ? 2 : 1;
  const int ready = poll(waits, count, timeoutMs ? static_cast<int>(*timeoutMs) : -1);
  if (ready > 0 && (waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    if (wl_display_read_events(display_) < 0) CompositorGone();
  } else {
    wl_display_cancel_read(display_);
  }
  if (wl_display_dispatch_pending(display_) < 0) CompositorGone();
  if (count == 2 && (waits[1].revents & POLLIN) != 0) {
    char drained[16];
    while (read(signalPipe_, drained, sizeof drained) > 0) {
    }
    // Asked to end: the full-screen window closes as if by the compositor.
    if (fullScreenWindow_ != kNoWindow && Find(fullScreenWindow_)) {
      queue_.Post(Message{fullScreenWindow_, msg::kClose, 0, 0});
    }
  }
}

bool WaylandWindowSystem::GetMessage(Message& message) {
  for (;;) {
    Pump(0);
    if (const auto next = queue_.Take(clock_.TickCount())) {
      message = *next;
      return message.message != msg::kQuit;
    }
    Pump(queue_.MsUntilNextTimer(clock_.TickCount()));
  }
}

std::intptr_t WaylandWindowSystem::DispatchMessage(const Message& message) {
  return CallProcedure(message.window, message.message, message.wParam, message.lParam);
}

bool WaylandWindowSystem::PeekMessage(Message& message, WindowHandle window, std::uint32_t first, std::uint32_t last,
                                      std::uint32_t flags) {
  Pump(0);
  const auto found = queue_.Find(window, first, last, (flags & msg::kPmRemove) != 0, clock_.TickCount());
  if (!found) return false;
  message = *found;
  return true;
}

void WaylandWindowSystem::PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                      std::intptr_t lParam) {
  if (window == kNoWindow || Find(window)) queue_.Post(Message{window, message, wParam, lParam});
}

std::intptr_t WaylandWindowSystem::CallProcedure(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                                 std::intptr_t lParam) {
  WindowState* state = Find(window);
  if (!state) return 0;
  if (state->kind == Kind::Dialog) {
    return DialogDefault(*this, window, message, state->dialog->HandleDialogMessage(window, message, wParam, lParam));
  }
  if (!state->procedure) return DefWindowProc(window, message, wParam, lParam);
  return state->procedure->HandleMessage(window, message, wParam, lParam);
}

std::intptr_t WaylandWindowSystem::DefWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t,
                                                 std::intptr_t) {
  if (message == msg::kClose) DestroyWindow(window);
  return 0;
}

void WaylandWindowSystem::DestroyWindow(WindowHandle window) {
  WindowState* state = Find(window);
  if (!state || state->destroying) return;
  state->destroying = true;
  CallProcedure(window, msg::kDestroy, 0, 0);
  queue_.DropWindow(window);
  DestroyShown(Find(window)->shown);
  if (window == fullScreenWindow_) {
    fullScreenWindow_ = kNoWindow;
    for (auto& [name, cover] : covers_) DestroyShown(cover);
    covers_.clear();
  }
  if (keyboardFocus_ == window) keyboardFocus_ = kNoWindow;
  if (pointerFocus_ == window) pointerFocus_ = kNoWindow;
  if (drawOn_ == window) drawOn_.reset();
  windows_.erase(window);
  modals_.Destroyed(window);
}

bool WaylandWindowSystem::SetTimer(WindowHandle window, std::uint32_t id, std::uint32_t periodMs) {
  if (!Find(window)) return false;
  queue_.SetTimer(window, id, std::max(periodMs, 1u), clock_.TickCount());
  return true;
}

// A fault on Linux is a signal that ends the process; there is no filter to ask.
std::int32_t WaylandWindowSystem::RunGuarded(const std::function<std::int32_t()>& body,
                                             const std::function<void()>&) {
  return body();
}
