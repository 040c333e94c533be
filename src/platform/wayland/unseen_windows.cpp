// Windows that no output shows: their frames are not drawn until the
// compositor asks for a frame of one of their surfaces again.
#include "platform/wayland/native_surface.h"
#include "platform/wayland/wayland_window_system.h"

bool WaylandWindowSystem::Unseen(const NativeSurface& native) {
  // Waiting for a first configure is not the compositor's silence.
  return native.configured && native.frame && clock_.TickCount() - native.committedAt >= kUnseenAfterMs;
}

WindowHandle WaylandWindowSystem::PictureWindowOf(const NativeSurface& native) const {
  return native.coveredOutput != 0 && wallpaper_ ? fullScreenWindow_ : native.window;
}

void WaylandWindowSystem::PauseUnseenWindows() {
  // A lock's key repeats and verdict are served on the loop's passes, which its frames keep coming.
  if (lockKeyboard_) return;
  for (auto& [handle, each] : windows_) {
    auto& state = static_cast<WaylandWindow&>(*each);
    if (state.kind == Kind::Dialog || state.unseen || state.glPicture || !state.native) continue;
    bool unseen = Unseen(*state.native);
    if (wallpaper_ && handle == fullScreenWindow_) {
      for (const auto& [name, cover] : covers_) unseen = unseen && Unseen(*cover);
    }
    if (unseen) SetSeen(handle, false);
  }
}
