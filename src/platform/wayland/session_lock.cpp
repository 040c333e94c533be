// The session lock: ext-session-lock-v1's lock and lock surfaces, the
// verdict on the password, and the prompt over the scene.
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>

#include "platform/lock/lock_keyboard.h"
#include "platform/messages.h"
#include "platform/wayland/lock_prompt_surface.h"
#include "platform/wayland/native_surface.h"
#include "platform/wayland/wayland_listeners.h"
#include "platform/wayland/wayland_window_system.h"

bool WaylandWindowSystem::LockSession(LockKeyboard& keyboard, LockController& lock) {
  if (!HasSessionLock() || lock_) return false;
  lock_ = ext_session_lock_manager_v1_lock(lockManager_);
  ext_session_lock_v1_add_listener(lock_, &WaylandListeners::kLock, this);
  // The compositor answers at once: locked, or finished when it will not.
  while (lock_ && !locked_) {
    if (wl_display_dispatch(display_) < 0) CompositorGone();
  }
  if (!locked_) return false;
  lockKeyboard_ = &keyboard;
  lockController_ = &lock;
  // What the keyboard said before the lock: its keymap and its repeat.
  if (keymap_) {
    if (char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1)) {
      keyboard.Keymap(text);
      std::free(text);
    }
  }
  keyboard.RepeatInfo(repeatPerSecond_, repeatDelayMs_);
  return true;
}

void WaylandWindowSystem::LockEnded(bool locked) {
  if (locked) {
    locked_ = true;
    return;
  }
  if (locked_) {
    // The compositor took the lock away: no saver is shown on an unlocked session.
    std::fputs("glimmerdash: the Wayland compositor ended the session lock\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  // Refused before it was ever locked: destroying it is allowed then.
  ext_session_lock_v1_destroy(lock_);
  lock_ = nullptr;
}

void WaylandWindowSystem::MakeLockSurface(NativeSurface& native, const OutputList::Output& output) {
  native.output = output.proxy;
  native.lockSurface = ext_session_lock_v1_get_lock_surface(lock_, native.surface, output.proxy);
  ext_session_lock_surface_v1_add_listener(native.lockSurface, &WaylandListeners::kLockSurface, &native);
}

void WaylandWindowSystem::TickLock() {
  const bool unlocked = lockKeyboard_->Tick(clock_.TickCount());
  if (!unlocked) {
    ShowPrompt();
    return;
  }
  prompt_.reset();
  ext_session_lock_v1_unlock_and_destroy(lock_);
  lock_ = nullptr;
  locked_ = false;
  lockKeyboard_ = nullptr;
  lockController_ = nullptr;
  // The compositor must have the request before the process can end.
  if (wl_display_roundtrip(display_) < 0) CompositorGone();
  if (fullScreenWindow_ != kNoWindow) {
    queue_.Post(Message{fullScreenWindow_, msg::kClose, 0, 0});
  } else {
    queue_.PostQuit(0);
  }
}

void WaylandWindowSystem::ShowPrompt() {
  WaylandWindow* scene = Find(fullScreenWindow_);
  if (!scene || !scene->native || !scene->native->configured) return;
  NativeSurface& native = *scene->native;
  if (!prompt_) prompt_ = std::make_unique<PromptSurface>(compositor_, subcompositor_, shm_, native.surface);
  // Drawn at a whole scale: at a fractional one, the compositor shrinks it.
  prompt_->Show(lockController_->View(), native.width, native.height, (native.scale + kScaleUnit - 1) / kScaleUnit);
}
