// The roles a window's wl_surface takes (a layer surface or an
// xdg_toplevel), their configure events, which size the window, and their
// closing by the compositor.
#include <wayland-client.h>

#include <algorithm>

#include "fractional-scale-client.h"
#include "platform/messages.h"
#include "platform/wayland/native_surface.h"
#include "platform/wayland/shm_buffers.h"
#include "platform/wayland/wayland_listeners.h"
#include "platform/wayland/wayland_window_system.h"

namespace {

constexpr std::uint32_t kAllEdges = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
constexpr std::uint32_t kExclusiveKeyboard = 1;
constexpr const char* kLayerNamespace = "glimmerdash";

std::intptr_t SizeParameter(std::int32_t width, std::int32_t height) {
  return static_cast<std::intptr_t>((height & 0xFFFF) << 16 | (width & 0xFFFF));
}

}  // namespace

std::unique_ptr<WaylandWindowSystem::NativeSurface> WaylandWindowSystem::MakeSurface(WindowHandle window) {
  auto native = std::make_unique<NativeSurface>();
  native->owner = this;
  native->window = window;
  native->surface = wl_compositor_create_surface(compositor_);
  native->buffers = std::make_unique<ShmBuffers>(shm_);
  // Also the surface's user data, by which input finds its window.
  wl_surface_add_listener(native->surface, &WaylandListeners::kSurface, native.get());
  return native;
}

void WaylandWindowSystem::MakeToplevel(NativeSurface& native, std::string_view title) {
  native.xdg = xdg_wm_base_get_xdg_surface(wmBase_, native.surface);
  xdg_surface_add_listener(native.xdg, &WaylandListeners::kXdgSurface, &native);
  native.toplevel = xdg_surface_get_toplevel(native.xdg);
  xdg_toplevel_add_listener(native.toplevel, &WaylandListeners::kToplevel, &native);
  const std::string name(title);
  xdg_toplevel_set_title(native.toplevel, name.c_str());
  xdg_toplevel_set_app_id(native.toplevel, kAppId);
  if (decorations_) {
    native.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(decorations_, native.toplevel);
    zxdg_toplevel_decoration_v1_set_mode(native.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
}

void WaylandWindowSystem::MakeLayerSurface(NativeSurface& native, const OutputList::Output& output, bool scene) {
  const std::uint32_t layer = wallpaper_ ? ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND : ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY;
  native.output = output.proxy;
  native.layer =
      zwlr_layer_shell_v1_get_layer_surface(layerShell_, native.surface, output.proxy, layer, kLayerNamespace);
  zwlr_layer_surface_v1_add_listener(native.layer, &WaylandListeners::kLayer, &native);
  zwlr_layer_surface_v1_set_size(native.layer, 0, 0);
  zwlr_layer_surface_v1_set_anchor(native.layer, kAllEdges);
  zwlr_layer_surface_v1_set_exclusive_zone(native.layer, -1);
  if (wallpaper_) {
    // Clicks pass through to whatever the desktop does with them.
    wl_region* nothing = wl_compositor_create_region(compositor_);
    wl_surface_set_input_region(native.surface, nothing);
    wl_region_destroy(nothing);
  } else if (scene) {
    zwlr_layer_surface_v1_set_keyboard_interactivity(native.layer, kExclusiveKeyboard);
  }
  wl_surface_commit(native.surface);
}

void WaylandWindowSystem::MakeCoverToplevel(NativeSurface& cover, const OutputList::Output& output) {
  const WaylandWindow* scene = Find(cover.window);
  MakeToplevel(cover, scene ? std::string_view(scene->title) : std::string_view());
  cover.output = output.proxy;
  xdg_toplevel_set_fullscreen(cover.toplevel, output.proxy);
  wl_surface_commit(cover.surface);
}

void WaylandWindowSystem::DestroySurface(std::unique_ptr<NativeSurface>& native) {
  if (!native) return;
  if (native->frame) wl_callback_destroy(native->frame);
  if (native->decoration) zxdg_toplevel_decoration_v1_destroy(native->decoration);
  if (native->toplevel) xdg_toplevel_destroy(native->toplevel);
  if (native->xdg) xdg_surface_destroy(native->xdg);
  if (native->layer) zwlr_layer_surface_v1_destroy(native->layer);
  if (native->lockSurface) ext_session_lock_surface_v1_destroy(native->lockSurface);
  if (native->scaleSettled) wl_callback_destroy(native->scaleSettled);
  if (native->fractionalScale) wp_fractional_scale_v1_destroy(native->fractionalScale);
  if (native->viewport) wp_viewport_destroy(native->viewport);
  native->buffers.reset();
  // Destroyed now, a surface named by an event already read (the pointer
  // entering the next output's cover as this one goes) is never freed by
  // libwayland 1.21, which drops such an argument without its reference.
  wl_surface_set_user_data(native->surface, nullptr);
  retiredSurfaces_.push_back(native->surface);
  native.reset();
  wl_display_flush(display_);
}

void WaylandWindowSystem::DestroyRetiredSurfaces() {
  for (wl_surface* surface : retiredSurfaces_) wl_surface_destroy(surface);
  retiredSurfaces_.clear();
}

void WaylandWindowSystem::AwaitConfigure(const NativeSurface& native) {
  while (!native.configured) {
    if (wl_display_roundtrip(display_) < 0) CompositorGone();
  }
}

void WaylandWindowSystem::Configured(NativeSurface& native, std::int32_t width, std::int32_t height) {
  const bool first = !native.configured;
  native.configured = true;
  if (native.coveredOutput != 0) {
    if ((width <= 0 || height <= 0) && native.toplevel) {
      // A toplevel the compositor leaves the size of: its output's, until told otherwise.
      const OutputList::Output* output = outputs_.Find(native.output);
      const std::int32_t scale = output ? std::max(output->scale, 1) : 1;
      width = output ? std::max(OutputList::PixelWidth(*output) / scale, 1) : 1;
      height = output ? std::max(OutputList::PixelHeight(*output) / scale, 1) : 1;
    }
    const bool resized = width != native.width || height != native.height;
    native.width = width;
    native.height = height;
    if (native.viewport && width > 0 && height > 0) wp_viewport_set_destination(native.viewport, width, height);
    const PixelSurface* picture = PictureOf(native);
    // A size that comes while a frame is awaited is drawn when it comes (an output resized at the start).
    if (first || resized) ShowWhenAsked(native, picture ? *picture : PixelSurface());
    return;
  }
  WaylandWindow* state = Find(native.window);
  if (!state) return;
  // The size comes with the scale the compositor said just before it.
  if (first || native.scaleSettled) native.scale = ScaleFor(native);
  const bool sizedByCompositor = native.layer || native.lockSurface || state->fullScreen || state->kind == Kind::Frame;
  if (!sizedByCompositor) {
    native.width = UnitsHolding(state->width, native.scale);  // a dialog's size is fixed
    native.height = UnitsHolding(state->height, native.scale);
  } else if (native.layer || native.lockSurface || (width > 0 && height > 0)) {
    native.width = width;
    native.height = height;
  } else if (first) {
    // A toplevel the compositor leaves the size of keeps its own: a frame's
    // asked size, in surface units; a full-screen window's, in pixels.
    const std::int32_t units = state->fullScreen ? native.scale : kScaleUnit;
    native.width = std::max(UnitsHolding(state->width, units), 1);
    native.height = std::max(UnitsHolding(state->height, units), 1);
  }
  FollowSize(native, *state, first);
}

void WaylandWindowSystem::FollowSize(NativeSurface& native, WaylandWindow& state, bool first) {
  // Past 2^31 no buffer fits, which the commit says.
  const auto width = static_cast<std::int32_t>(PixelsAtScale(native.width, native.scale));
  const auto height = static_cast<std::int32_t>(PixelsAtScale(native.height, native.scale));
  const bool resized = width != state.width || height != state.height;
  if (resized && state.kind != Kind::Dialog) {
    state.width = width;
    state.height = height;
    // The screen is the window drawn on or the full-screen one's picture: made again at the new size when next asked for.
    if ((drawOn_ && native.window == *drawOn_) || native.window == fullScreenWindow_) screen_ = PixelSurface();
    queue_.Post(Message{native.window, msg::kSize, 0, SizeParameter(state.width, state.height)});
  }
  if (first || resized) InvalidateRect(native.window);
  if (const PixelSurface* picture = PictureOf(native); picture && !native.frame) Commit(native, *picture);
}

void WaylandWindowSystem::ClosedByCompositor(NativeSurface& native) {
  if (native.coveredOutput != 0 && native.toplevel) {
    // Asked of a cover, as of the scene's own toplevel: the saver closes.
    if (Find(fullScreenWindow_)) queue_.Post(Message{fullScreenWindow_, msg::kClose, 0, 0});
    return;
  }
  if (native.coveredOutput != 0) {
    // Its output has gone; a new output gets a new cover.
    const std::uint32_t output = native.coveredOutput;
    auto cover = covers_.find(output);
    if (cover != covers_.end()) {
      DestroySurface(cover->second);
      covers_.erase(cover);
    }
    return;
  }
  if (native.layer && native.window == fullScreenWindow_) {
    SceneOutputGone(native);
    MoveSceneToMainOutput();
    return;
  }
  if (Find(native.window)) queue_.Post(Message{native.window, msg::kClose, 0, 0});
}

void WaylandWindowSystem::SceneOutputGone(NativeSurface& native) {
  // Its output has gone (unplugged, switched off): the scene moves on.
  zwlr_layer_surface_v1_destroy(native.layer);
  native.layer = nullptr;
  native.homeless = true;
  native.configured = false;  // nothing is committed until it has a role again
}

void WaylandWindowSystem::MoveSceneToMainOutput() {
  WaylandWindow* scene = Find(fullScreenWindow_);
  if (!scene || !scene->native || !scene->native->homeless) return;
  NativeSurface& native = *scene->native;
  // Its size is known at the output's first "done"; with no output left, the scene waits for one.
  const OutputList::Output* main = outputs_.Main(native.output);
  if (!main || !main->described) return;
  if (auto cover = covers_.find(main->name); cover != covers_.end()) {
    DestroySurface(cover->second);
    covers_.erase(cover);
  }
  // A frame asked of the old role never comes.
  if (native.frame) wl_callback_destroy(native.frame);
  native.frame = nullptr;
  native.homeless = false;
  native.entered.clear();
  // The same wl_surface, which a GL device draws on, takes a new role; that role's first commit has no buffer.
  wl_surface_attach(native.surface, nullptr, 0, 0);
  MakeLayerSurface(native, *main, true);
  AwaitConfigure(native);
}
