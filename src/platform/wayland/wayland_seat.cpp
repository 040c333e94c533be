// The seat: its keyboard with xkbcommon's keymap, its pointer, and their
// events as Win32's input messages for the window that has their focus.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "platform/lock/lock_keyboard.h"
#include "platform/messages.h"
#include "platform/wayland/native_surface.h"
#include "platform/wayland/wayland_listeners.h"
#include "platform/wayland/wayland_window_system.h"

namespace {
// Low word of the lParam that PointerMoved sends with kSetCursor: the pointer is over the client
// area.
constexpr std::intptr_t kHitClient = 1;  // HTCLIENT
}  // namespace

// The compositor sends the whole set of capabilities each time, so each device is compared with
// what is held: a proxy is made when its bit appears, destroyed when it goes, and left alone when
// the bit is merely repeated.
void WaylandWindowSystem::SeatCapabilities(wl_seat* seat, std::uint32_t capabilities) {
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (keyboard && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(keyboard_, &WaylandListeners::kKeyboard, this);
  } else if (!keyboard && keyboard_) {
    wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
  }
  if (pointer && !pointer_) {
    pointer_ = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(pointer_, &WaylandListeners::kPointer, this);
  } else if (!pointer && pointer_) {
    wl_pointer_destroy(pointer_);
    pointer_ = nullptr;
  }
}

// Expects a bound seat_. A destroyed proxy delivers no more events, so no leave would come to end
// the focus: both focuses are cleared here. The keymap and its state are kept until another keymap
// replaces them.
void WaylandWindowSystem::SeatRemoved() {
  // The keyboard and the pointer go with their seat; a new seat brings its own.
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (pointer_) wl_pointer_destroy(pointer_);
  wl_seat_destroy(seat_);
  keyboard_ = nullptr;
  pointer_ = nullptr;
  seat_ = nullptr;
  keyboardFocus_ = kNoWindow;
  pointerFocus_ = kNoWindow;
}

// Takes ownership of fd and closes it on every path. The keymap and state in use are replaced only
// once the new text has compiled, so a failed mapping or a bad keymap leaves the keys working as
// before.
void WaylandWindowSystem::KeymapReceived(std::uint32_t format, std::int32_t fd, std::uint32_t size) {
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    close(fd);
    return;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping outlives the descriptor, so it can be closed before the text is read.
  close(fd);
  if (text == MAP_FAILED) return;
  // The view points into the mapping and is valid only until munmap below.
  if (lockKeyboard_) lockKeyboard_->Keymap(std::string_view(static_cast<const char*>(text), size));
  xkb_keymap* keymap = xkb_keymap_new_from_string(xkb_, static_cast<const char*>(text), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (!keymap) return;
  if (keyState_) xkb_state_unref(keyState_);
  if (keymap_) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  // A fresh state has no modifier active until ModifiersChanged next fills it in.
  keyState_ = xkb_state_new(keymap);
}

void WaylandWindowSystem::ModifiersChanged(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                                           std::uint32_t group) {
  // The masks come ready made from the compositor, so key events are not fed into the state. Its
  // group is one effective layout, passed as the locked layout with the depressed and latched ones
  // 0.
  if (keyState_) xkb_state_update_mask(keyState_, depressed, latched, locked, 0, 0, group);
  if (lockKeyboard_) lockKeyboard_->Modifiers(depressed, latched, locked, group);
}

void WaylandWindowSystem::RepeatInfoChanged(std::int32_t perSecond, std::int32_t delayMs) {
  repeatPerSecond_ = perSecond;
  repeatDelayMs_ = delayMs;
  if (lockKeyboard_) lockKeyboard_->RepeatInfo(perSecond, delayMs);
}

// The wish is remembered: without a pointer over a window nothing is sent now, and PointerEntered
// applies it at the next enter.
void WaylandWindowSystem::SetCursorNone() {
  if (wallpaper_) return;
  cursorHidden_ = true;
  if (pointerFocus_ != kNoWindow) HideCursorOver(pointerSerial_);
}

// The serial must be that of the pointer's latest enter, or the compositor ignores the request. A
// null surface hides the cursor, and only over a window of the Saver kind.
void WaylandWindowSystem::HideCursorOver(std::uint32_t serial) {
  const WaylandWindow* state = Find(pointerFocus_);
  if (pointer_ && cursorHidden_ && state && state->kind == Kind::Saver) {
    wl_pointer_set_cursor(pointer_, serial, nullptr, 0, 0);
  }
}
WindowHandle WaylandWindowSystem::WindowOf(wl_surface* surface) const {
  if (!surface) return kNoWindow;
  // Only surfaces made here carry a NativeSurface; the compositor names no others.
  const auto* native = static_cast<const NativeSurface*>(wl_surface_get_user_data(surface));
  return native ? native->window : kNoWindow;
}

// True also promises that Find(window) is not null, which callers rely on when they dereference it
// without a check.
bool WaylandWindowSystem::TakesInput(WindowHandle window) { return !wallpaper_ && Find(window) != nullptr; }

void WaylandWindowSystem::KeyboardEntered(wl_surface* surface) {
  const WindowHandle window = WindowOf(surface);
  if (lockKeyboard_) {
    // Any of the lock's surfaces: a cover takes the password as well as the scene.
    if (window != kNoWindow) lockKeyboard_->Entered();
    return;
  }
  if (!TakesInput(window)) return;
  keyboardFocus_ = window;
  const WaylandWindow* state = Find(window);
  // Only a full-screen xdg_toplevel is told of its activation; a window with another role has no
  // toplevel and gets no message.
  if (state->fullScreen && state->native && state->native->toplevel) QueueInput(window, {msg::kActivateApp, 1, 0});
}

void WaylandWindowSystem::KeyboardLeft(wl_surface* surface) {
  const WindowHandle window = WindowOf(surface);
  if (lockKeyboard_) {
    lockKeyboard_->Left();
    return;
  }
  if (keyboardFocus_ == window) keyboardFocus_ = kNoWindow;
  // Deactivation waits for KeyboardSettled, since an enter for another surface of the same window
  // may follow in the same batch of events.
  if (TakesInput(window)) keyboardLeft_ = window;
}

// If the keyboard moves between two surfaces of one window, the leave sets keyboardLeft_ and the
// enter sets keyboardFocus_ to that same window, so the two are equal here and nothing is sent.
// With no such enter they differ and the window is deactivated.
void WaylandWindowSystem::KeyboardSettled() {
  const WindowHandle window = keyboardLeft_;
  keyboardLeft_ = kNoWindow;
  if (window == kNoWindow || keyboardFocus_ == window || !TakesInput(window)) return;
  // A full-screen window among the others loses the activation with the keyboard.
  const WaylandWindow* state = Find(window);
  if (state->fullScreen && state->native && state->native->toplevel) QueueInput(window, {msg::kActivateApp, 0, 0});
}

void WaylandWindowSystem::KeyChanged(std::uint32_t key, bool pressed) {
  if (lockKeyboard_) {
    // The lock gets releases as well as presses, with the time; windows below get presses only.
    lockKeyboard_->Key(key, pressed, clock_.TickCount());
    return;
  }
  if (!pressed || !keyState_ || !TakesInput(keyboardFocus_)) return;
  // xkbcommon numbers keys as X does, from 8 above the kernel's codes.
  const xkb_keysym_t symbol = xkb_state_key_get_one_sym(keyState_, key + 8);
  const bool alt = xkb_state_mod_name_is_active(keyState_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
  QueueInput(keyboardFocus_, KeyDownMessage(symbol, key, alt));
}

void WaylandWindowSystem::PointerEntered(std::uint32_t serial, wl_surface* surface, double x, double y) {
  const WindowHandle window = WindowOf(surface);
  // Kept even when the window takes no input, for SetCursorNone to use later.
  pointerSerial_ = serial;
  if (!TakesInput(window)) return;
  pointerFocus_ = window;
  // Needs pointerFocus_ already set, as it looks the window up there.
  HideCursorOver(serial);
  PointerMoved(x, y);
}

void WaylandWindowSystem::PointerMoved(double x, double y) {
  // Surface units to the window's pixels.
  const std::int32_t scale = ScaleOf(pointerFocus_);
  // The scale is in 120ths: at 180, which is 1.5, surface position 100 is pixel 150. The result is
  // stored because button events carry no position of their own.
  pointerX_ = static_cast<int>(PixelPosition(x, scale));
  pointerY_ = static_cast<int>(PixelPosition(y, scale));
  const WindowHandle window = pointerFocus_;
  if (!TakesInput(window)) return;
  // Sent at once rather than queued, as Win32 asks for the cursor before the move is delivered.
  // The high word names the mouse message: with WM_MOUSEMOVE, 0x0200, the lParam is 0x02000001.
  CallProcedure(window, msg::kSetCursor, window, kHitClient | static_cast<std::intptr_t>(msg::kMouseMove) << 16);
  // The procedure may have destroyed its window during that call.
  if (!Find(window)) return;
  const bool shift = keyState_ && xkb_state_mod_name_is_active(keyState_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
  const bool control = keyState_ && xkb_state_mod_name_is_active(keyState_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
  QueueInput(window, {msg::kMouseMove, heldButtons_.KeyState(shift, control), PointerPosition(pointerX_, pointerY_)});
}

void WaylandWindowSystem::PointerButton(std::uint32_t time, std::uint32_t code, bool pressed) {
  const WindowHandle window = pointerFocus_;
  const auto button = ButtonOfEventCode(code);
  // A locked session ends by its password alone.
  if (!button || !TakesInput(window) || lockKeyboard_) return;
  const bool shift = keyState_ && xkb_state_mod_name_is_active(keyState_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
  const bool control = keyState_ && xkb_state_mod_name_is_active(keyState_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
  if (pressed) {
    // Recorded before KeyState is read, so that a press counts its own button and a release below
    // does not. In Win32, left with shift is 0x0005 going down and 0x0004 coming up.
    heldButtons_.Press(*button);
    // Only a class with the double-click style is tested; for others each press is a plain button
    // down.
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

void WaylandWindowSystem::PointerLeft() {
  pointerFocus_ = kNoWindow;
  // PointerButton drops a release that comes without a focused window, so a button still marked as
  // held would stay so.
  heldButtons_.Clear();
}
