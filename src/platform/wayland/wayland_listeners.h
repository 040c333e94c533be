/*
 * Receives the events libwayland dispatches from Pump and turns their raw arguments into calls on
 * WaylandWindowSystem or changes to its records. Global starts the chain: it binds what the
 * compositor announces and attaches the first listeners. The data pointer is cast unchecked, so a
 * proxy must be given the type its table expects: the window system for registry, seat, output and
 * lock events, the NativeSurface for those of one surface. Events that describe something
 * piecemeal are only stored, and a closing event (output done, xdg_surface configure) acts on the
 * whole.
 */
#pragma once
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ext-session-lock-client.h"
#include "fractional-scale-client.h"
#include "layer-shell-client.h"
#include "platform/wayland/native_surface.h"
#include "platform/wayland/wayland_window_system.h"
#include "viewporter-client.h"
#include "xdg-decoration-client.h"
#include "xdg-output-client.h"
#include "xdg-shell-client.h"

// The C callbacks of every listener, one table an interface, each handing
// on to the window system (or, for a surface's, to its NativeSurface).
struct WaylandListeners {
  using System = WaylandWindowSystem;
  using NativeSurface = WaylandWindowSystem::NativeSurface;

  // Globals come in whatever order the compositor chooses, so no branch may count on another
  // having run. An interface that matches none is left unbound, and its member keeps its value,
  // which other code tests before using the protocol.
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
    auto* self = static_cast<System*>(data);
    // Binds at the lower of the announced version and the highest one handled here, since asking
    // for more than was announced is a protocol error: announced 6 with most 4 binds 4, announced
    // 3 binds 3.
    const auto bind = [&](const wl_interface* wanted, std::uint32_t most) {
      return wl_registry_bind(registry, name, wanted, std::min(version, most));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
      // Kept because ScaleOfOutput and ScaleFor hold every surface at scale 1 below version 3,
      // which has no set_buffer_scale.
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
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
      self->fractionalScales_ =
          static_cast<wp_fractional_scale_manager_v1*>(bind(&wp_fractional_scale_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
      self->subcompositor_ = static_cast<wl_subcompositor*>(bind(&wl_subcompositor_interface, 1));
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
      self->outputPlaces_ = static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 1));
      // Outputs announced before this manager had no place asked for, as AskPlace returns early
      // without it; they are caught up here. Later outputs are asked for in OutputAdded, and
      // AskPlace skips one that already has a place.
      for (const auto& output : self->outputs_.All()) {
        if (auto* known = self->outputs_.Find(output.proxy)) self->AskPlace(*known);
      }
    } else if (std::strcmp(interface, ext_session_lock_manager_v1_interface.name) == 0) {
      self->lockManager_ =
          static_cast<ext_session_lock_manager_v1*>(bind(&ext_session_lock_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_) {
      // Only one seat is followed: another announced while seat_ is set fails the test above.
      // Version 5 is the bound that kPointer's unfilled members rely on.
      self->seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
      // A removal names only this number, so GlobalRemoved needs it to recognise the seat.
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

  // The pong must return the ping's serial. It is sent only while events are dispatched, so a loop
  // that stops pumping looks hung to the compositor.
  static void Ping(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
  static constexpr xdg_wm_base_listener kWmBase{&Ping};

  // Null when the list does not hold the proxy, so each caller checks before writing.
  static OutputList::Output* OutputOf(void* data, wl_output* output) {
    return static_cast<System*>(data)->outputs_.Find(output);
  }
  static void Geometry(void* data, wl_output* output, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                       std::int32_t, const char*, const char*, std::int32_t transform) {
    auto* known = OutputOf(data, output);
    if (!known) return;
    // The position arguments are passed over: the place in the layout is taken from xdg-output, in
    // LogicalPosition.
    known->transform = transform;
  }
  static void Mode(void* data, wl_output* output, std::uint32_t flags, std::int32_t width, std::int32_t height,
                   std::int32_t) {
    auto* known = OutputOf(data, output);
    // A compositor may also list modes that are not in use; without the flag test the last one
    // listed would overwrite the current size.
    if (!known || (flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    known->modeWidth = width;
    known->modeHeight = height;
  }
  // Geometry, Mode and Scale only store their values. Scales are recomputed here, once the batch
  // is complete, so no window is sized from a new mode paired with an old factor.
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
  // The slots follow the protocol's event order. The last two, name and description, belong to
  // wl_output 4, and OutputAdded binds at most 2, so OutputName merely fills them.
  static constexpr wl_output_listener kOutput{&Geometry, &Mode, &OutputDone, &Scale, &OutputName, &OutputName};

  static void Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    static_cast<System*>(data)->SeatCapabilities(seat, capabilities);
  }
  static void SeatName(void*, wl_seat*, const char*) {}
  static constexpr wl_seat_listener kSeat{&Capabilities, &SeatName};

  // The descriptor belongs to the client once received, and it is handed on still open: closing it
  // falls to the receiver.
  static void Keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
    static_cast<System*>(data)->KeymapReceived(format, fd, size);
  }
  // The array of keys already down on entry is dropped, so they are not reported as presses.
  static void KeyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
    static_cast<System*>(data)->KeyboardEntered(surface);
  }
  static void KeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
    static_cast<System*>(data)->KeyboardLeft(surface);
  }
  static void Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
    static_cast<System*>(data)->KeyChanged(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
  }
  static void Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                        std::uint32_t locked, std::uint32_t group) {
    static_cast<System*>(data)->ModifiersChanged(depressed, latched, locked, group);
  }
  // Wayland leaves key repeat to the client, which is why rate and delay are passed on. A rate of
  // 0 means no repeat.
  static void RepeatInfo(void* data, wl_keyboard*, std::int32_t perSecond, std::int32_t delayMs) {
    static_cast<System*>(data)->RepeatInfoChanged(perSecond, delayMs);
  }
  static constexpr wl_keyboard_listener kKeyboard{&Keymap, &KeyboardEnter, &KeyboardLeave,
                                                  &Key,    &Modifiers,     &RepeatInfo};

  // The serial is passed on because a wl_pointer.set_cursor request must quote it. Coordinates are
  // 24.8 fixed point in surface units, not pixels: raw 2560 is 10.0, which PixelPosition puts at
  // pixel 15 when the scale is 180.
  static void PointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                           wl_fixed_t y) {
    static_cast<System*>(data)->PointerEntered(serial, surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
  }
  static void PointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    static_cast<System*>(data)->PointerLeft();
  }
  // Motion and button events name no surface; they belong to the one given by the last enter.
  static void Motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    static_cast<System*>(data)->PointerMoved(wl_fixed_to_double(x), wl_fixed_to_double(y));
  }
  static void Button(void* data, wl_pointer*, std::uint32_t, std::uint32_t time, std::uint32_t button,
                     std::uint32_t state) {
    static_cast<System*>(data)->PointerButton(time, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
  }
  // Scrolling is ignored, but these handlers must exist: libwayland aborts the process when an
  // event arrives whose listener member is null.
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

  // No data: a destroyed surface whose wl_surface is kept a while.
  static void SurfaceEnter(void* data, wl_surface*, wl_output* output) {
    if (auto* native = static_cast<NativeSurface*>(data)) native->owner->SurfaceEntered(*native, output);
  }
  static void SurfaceLeave(void* data, wl_surface*, wl_output* output) {
    if (auto* native = static_cast<NativeSurface*>(data)) native->owner->SurfaceLeft(*native, output);
  }
  // The compositor is bound at version 4 at most: no preferred scale or transform events.
  static constexpr wl_surface_listener kSurface = [] {
    wl_surface_listener listener{};
    listener.enter = &SurfaceEnter;
    listener.leave = &SurfaceLeave;
    return listener;
  }();

  // Ends a configure sequence: ToplevelConfigure has already stored the size, so 1280 x 720 asked
  // there reaches Configured here. The ack goes first because it must precede the commit that
  // answers this configure.
  static void SurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto* native = static_cast<NativeSurface*>(data);
    xdg_surface_ack_configure(surface, serial);
    native->owner->Configured(*native, native->askedWidth, native->askedHeight);
  }
  static constexpr xdg_surface_listener kXdgSurface{&SurfaceConfigure};

  // Only records the size, as the sequence is not complete until the xdg_surface event. A 0 leaves
  // that dimension to the client and is stored as it comes.
  static void ToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
    auto* native = static_cast<NativeSurface*>(data);
    native->askedWidth = width;
    native->askedHeight = height;
  }
  static void ToplevelClose(void* data, xdg_toplevel*) {
    auto* native = static_cast<NativeSurface*>(data);
    native->owner->ClosedByCompositor(*native);
  }
  // Bounds and capabilities came with xdg_toplevel 4 and 5; the shell is bound at 1, so these two
  // only fill the table.
  static void ToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
  static void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
  static constexpr xdg_toplevel_listener kToplevel{&ToplevelConfigure, &ToplevelClose, &ToplevelBounds,
                                                   &ToplevelCapabilities};

  // Size and serial come in one event here, so nothing passes through askedWidth and askedHeight.
  static void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                             std::uint32_t height) {
    auto* native = static_cast<NativeSurface*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    native->owner->Configured(*native, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  }
  static void LayerClosed(void* data, zwlr_layer_surface_v1*) {
    auto* native = static_cast<NativeSurface*>(data);
    native->owner->ClosedByCompositor(*native);
  }
  static constexpr zwlr_layer_surface_v1_listener kLayer{&LayerConfigure, &LayerClosed};

  static void LogicalPosition(void* data, zxdg_output_v1* place, std::int32_t x, std::int32_t y) {
    if (auto* known = static_cast<System*>(data)->outputs_.FindPlace(place)) {
      known->x = x;
      known->y = y;
    }
  }
  static void LogicalSize(void* data, zxdg_output_v1* place, std::int32_t width, std::int32_t) {
    // The width alone is enough for ScaleOfOutput, which divides the output's pixel width by it:
    // 2880 pixels over 1920 units gives 180, a scale of 1.5.
    if (auto* known = static_cast<System*>(data)->outputs_.FindPlace(place)) known->logicalWidth = width;
  }
  static void PlaceDone(void*, zxdg_output_v1*) {}
  // The members left null, name and description, need version 2 of the protocol, and the manager
  // is bound at 1.
  static constexpr zxdg_output_v1_listener kOutputPlace = [] {
    zxdg_output_v1_listener listener{};
    listener.logical_position = &LogicalPosition;
    listener.logical_size = &LogicalSize;
    listener.done = &PlaceDone;
    return listener;
  }();

  // True reports that the lock is in force, despite the receiver's name; false, from LockFinished,
  // that the compositor refused or ended it.
  static void Locked(void* data, ext_session_lock_v1*) { static_cast<System*>(data)->LockEnded(true); }
  static void LockFinished(void* data, ext_session_lock_v1*) { static_cast<System*>(data)->LockEnded(false); }
  static constexpr ext_session_lock_v1_listener kLock{&Locked, &LockFinished};

  static void LockSurfaceConfigure(void* data, ext_session_lock_surface_v1* surface, std::uint32_t serial,
                                   std::uint32_t width, std::uint32_t height) {
    auto* native = static_cast<NativeSurface*>(data);
    // The ack must come before any buffer is committed, or the compositor ends the connection with
    // a protocol error.
    ext_session_lock_surface_v1_ack_configure(surface, serial);
    native->owner->Configured(*native, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  }
  static constexpr ext_session_lock_surface_v1_listener kLockSurface{&LockSurfaceConfigure};

  static void PreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
    auto* native = static_cast<NativeSurface*>(data);
    // The scale is in 120ths, 180 being 1.5. The clamp keeps values above the signed range from
    // turning negative in the cast, which PreferredScaleChanged would discard.
    native->owner->PreferredScaleChanged(*native, static_cast<std::int32_t>(std::min(scale, 0x7FFFFFFFu)));
  }
  static constexpr wp_fractional_scale_v1_listener kFractionalScale{&PreferredScale};
  // Answers the wl_display_sync sent by PreferredScaleChanged, so everything sent before it has
  // been processed. The callback fires once and is destroyed here; the owner then clears its
  // pointer, which allows a later change to ask again.
  static void ScaleSettled(void* data, wl_callback* callback, std::uint32_t) {
    auto* native = static_cast<NativeSurface*>(data);
    wl_callback_destroy(callback);
    native->owner->ScaleSettled(*native);
  }
  static constexpr wl_callback_listener kScaleSettled{&ScaleSettled};

  static void FrameDone(void* data, wl_callback* callback, std::uint32_t) {
    auto* native = static_cast<NativeSurface*>(data);
    wl_callback_destroy(callback);
    // Cleared before the owner is told: the callback is already destroyed, and Unseen reads a
    // non-null frame as one the compositor has yet to answer.
    native->frame = nullptr;
    native->owner->FrameDone(*native);
  }
  static constexpr wl_callback_listener kFrame{&FrameDone};
};
