// What each surface shows, in wl_shm buffers: a window's picture, the
// screen's, a wallpaper's on every output, committed when the compositor
// asks for a frame.
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>

#include "platform/wayland/native_surface.h"
#include "platform/wayland/shm_buffers.h"
#include "platform/wayland/wayland_listeners.h"
#include "platform/wayland/wayland_window_system.h"

wl_surface* WaylandWindowSystem::WaylandSurfaceOf(WindowHandle window) {
  WaylandWindow* state = Find(window);
  return state && state->native ? state->native->surface : nullptr;
}

WindowRect WaylandWindowSystem::ScreenSurfaceRect() {
  // The frame drawn on is the whole screen of a saver in a window; the
  // full-screen window's client area, the main output's in its pixels.
  WindowRect screen{};
  const WindowHandle sizedBy = drawOn_ ? *drawOn_ : fullScreenWindow_;
  if (!GetClientRect(sizedBy, screen)) screen = ScreenRect();
  return screen;
}

WaylandWindowSystem::NativeSurface* WaylandWindowSystem::ScreenShownBy() {
  WaylandWindow* state = Find(drawOn_ ? *drawOn_ : fullScreenWindow_);
  return state && !state->glPicture ? state->native.get() : nullptr;
}

PixelSurface* WaylandWindowSystem::SurfaceOf(WindowHandle window) {
  // Drawn on in part, the screen keeps its pixels, out of the compositor's way.
  if (NativeSurface* native = window == kNoWindow ? ScreenShownBy() : nullptr) native->buffers->ReclaimIfBusy(screen_);
  return LinuxWindowSystem::SurfaceOf(window);
}

WindowSurfaces::WholePicture WaylandWindowSystem::SurfaceForWholePicture(WindowHandle window, std::int32_t width,
                                                                         std::int32_t height) {
  NativeSurface* native = window == kNoWindow ? ScreenShownBy() : nullptr;
  if (!native) return LinuxWindowSystem::SurfaceForWholePicture(window, width, height);
  if (screen_.Empty()) LinuxWindowSystem::SurfaceOf(kNoWindow);
  if (screen_.width != width || screen_.height != height) return {};
  // Its buffers are the screen's size, at the surface's own scale.
  const BufferShape shape = native->configured ? ShapeOf(*native) : BufferShape{};
  const bool asShown = shape.drawnScale == native->scale && shape.width == width && shape.height == height;
  if (asShown && native->buffers->LendTo(screen_)) return {&screen_, kOpaqueBits};
  native->buffers->ReclaimIfBusy(screen_);
  return {&screen_, 0};
}

void WaylandWindowSystem::SurfaceChanged(WindowHandle window) {
  LinuxWindowSystem::SurfaceChanged(window);
  if (window == kNoWindow && wallpaper_) {
    for (auto& [name, cover] : covers_) ShowWhenAsked(*cover, screen_);
  }
  PauseUnseenWindows();
}

void WaylandWindowSystem::Present(WindowHandle, WindowState& state, PixelSurface& picture) {
  NativeSurface* native = Of(state).native.get();
  if (!native) return;
  state.showing = &picture;
  ShowWhenAsked(*native, picture);
}

void WaylandWindowSystem::ShowWhenAsked(NativeSurface& native, const PixelSurface& picture) {
  // Until the compositor asks for a frame, this one would never be seen.
  if (!native.configured || native.frame) {
    native.pending = true;
    return;
  }
  Commit(native, picture);
}

const PixelSurface* WaylandWindowSystem::PictureOf(const NativeSurface& native) {
  if (native.coveredOutput != 0) {
    // A wallpaper's drawn in software is on every output; a cover is otherwise black.
    const WaylandWindow* scene = Find(fullScreenWindow_);
    return wallpaper_ && scene && !scene->glPicture && !screen_.Empty() ? &screen_ : nullptr;
  }
  const WaylandWindow* state = Find(native.window);
  return state && !state->glPicture ? state->showing : nullptr;
}

WaylandWindowSystem::BufferShape WaylandWindowSystem::ShapeOf(const NativeSurface& native) const {
  // Shown through a viewport, buffers of any size fill the surface.
  const bool viewed = native.fractionalScale != nullptr;
  const std::int64_t width = PixelsAtScale(native.width, native.scale);
  const std::int64_t height = PixelsAtScale(native.height, native.scale);
  if (viewed && CompositorsShow(width, height)) {
    return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), native.scale, 1};
  }
  const std::int32_t whole = ScaleThatFits(native.width, native.height, std::max(native.scale / kScaleUnit, 1));
  if (whole == 0) return {};
  return {native.width * whole, native.height * whole, WholeScale(whole), viewed ? 1 : whole};
}

void WaylandWindowSystem::Commit(NativeSurface& native, const PixelSurface& picture) {
  // A stretched surface's buffer is the picture; the compositor stretches it to the output.
  const bool stretched = native.coveredOutput != 0 && native.viewport && !picture.Empty();
  const bool sized = !stretched && native.width > 0 && native.height > 0;
  // Past what a wl_shm pool holds or a compositor shows, the buffers have
  // fewer pixels than the picture, and the compositor enlarges them.
  const BufferShape shape = sized ? ShapeOf(native) : BufferShape{picture.width, picture.height, kScaleUnit, 1};
  const std::int32_t width = shape.width;
  const std::int32_t height = shape.height;
  if (shape.bufferScale == 0 || (!picture.Empty() && !FitsInShmPool(width, height))) {
    CannotShow(sized ? PixelsAtScale(native.width, native.scale) : width,
               sized ? PixelsAtScale(native.height, native.scale) : height);
    return;
  }
  // A picture drawn in a free buffer is shown from it as it is.
  const bool drawnIn = picture.width == width && picture.height == height && native.buffers->HeldBy(picture).pixels;
  const ShmBuffers::Free free = drawnIn ? native.buffers->HeldBy(picture) : native.buffers->Next(width, height);
  if (!free.pixels) {
    native.pending = true;
    return;
  }
  if (!drawnIn && sized && shape.drawnScale != native.scale) {
    CopyOpaqueAtScale(free.pixels, width, height, picture, native.scale, shape.drawnScale);
  } else if (!drawnIn) {
    CopyOpaque(free.pixels, width, height, picture);
  }
  SizeDestination(native);
  if (shape.bufferScale != native.committedScale) {
    wl_surface_set_buffer_scale(native.surface, shape.bufferScale);
    native.committedScale = shape.bufferScale;
  }
  wl_surface_attach(native.surface, free.buffer, 0, 0);
  if (compositorVersion_ >= 4) {
    wl_surface_damage_buffer(native.surface, 0, 0, width, height);
  } else {
    wl_surface_damage(native.surface, 0, 0, width, height);
  }
  native.frame = wl_surface_frame(native.surface);
  wl_callback_add_listener(native.frame, &WaylandListeners::kFrame, &native);
  wl_surface_commit(native.surface);
  native.committedAt = clock_.TickCount();
  native.buffers->Attached(free.buffer);
  native.pending = false;
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) CompositorGone();
}

void WaylandWindowSystem::CannotShow(std::int64_t width, std::int64_t height) {
  if (cannotShow_) return;
  cannotShow_ = true;
  std::fprintf(stderr,
               "glimmerdash: a %lld x %lld surface is larger than a Wayland compositor's shared memory "
               "takes (2 GiB)\n",
               static_cast<long long>(width), static_cast<long long>(height));
  queue_.PostQuit(1);
}

void WaylandWindowSystem::FrameDone(NativeSurface& native) {
  SetSeen(PictureWindowOf(native), true);
  if (!native.pending) return;
  if (const PixelSurface* picture = PictureOf(native)) {
    Commit(native, *picture);
  } else if (native.coveredOutput != 0) {
    Commit(native, PixelSurface());  // black, at its new size
  }
}
